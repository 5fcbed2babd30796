// The form's accessible object in-process, as a Windows screen reader reads it: a real form
// window of the Win32 backend with one label, asked through the system's own entry points.

// The library's request record names its flags as the system does, so it comes first (see
// Win32Flash.cpp).
#include "gui/PlatformRequests.h"

#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/win32/Win32Accessible.h"
#include "gui/win32/Win32Form.h"
#include "gui/win32/Win32Label.h"

namespace {

using gui::win32::ComReference;

// Does nothing with what the form reports: the tests drive the peer directly and look at what
// comes out through MSAA, so no callback has to act.
struct NoFormEvents final : gui::FormEvents {
  void KeyDown(gui::Word, gui::TShiftState) override {}
  void KeyUp(gui::Word, gui::TShiftState) override {}
  void KeyPress(char) override {}
  void ContextPopup(gui::TPoint) override {}
  void KeyboardContextPopup() override {}
  void MouseDown(gui::TMouseButton) override {}
  void StayOnTopChanged() override {}
  void Closed() override {}
};

// The same for the label: a peer is built with an events object, and no test here clicks the
// label.
struct NoControlEvents final : gui::ControlEvents {
  void MouseDown(gui::TMouseButton, bool) override {}
  void MouseUp(gui::TMouseButton, bool) override {}
};

// IAccessible names its target by a VT_I4 variant: 0 (CHILDID_SELF) is the client area itself, and
// in these tests 1 is the digits and 2 the alert. The variant owns nothing, so it needs no
// VariantClear.
VARIANT Child(LONG id) {
  VARIANT child{};
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// Takes over the string and frees it, so a caller must not use text afterwards. A null string
// becomes "<null>", which keeps a missing name apart from an empty one: the silent alert is
// expected to answer L"", not null.
std::wstring TakeString(BSTR text) {
  std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"<null>";
  SysFreeString(text);
  return result;
}

// EXPECT rather than ASSERT, since a function that returns a value cannot use gtest's fatal
// checks. After a failed call that leaves name null, the caller compares against "<null>" and
// fails too, with the child's number in the message.
std::wstring Name(IAccessible& object, LONG child) {
  BSTR name = nullptr;
  const HRESULT result = object.get_accName(Child(child), &name);
  EXPECT_EQ(result, S_OK) << "name of child " << child;
  return TakeString(name);
}

LONG Role(IAccessible& object, LONG child) {
  VARIANT role{};
  EXPECT_EQ(object.get_accRole(Child(child), &role), S_OK) << "role of child " << child;
  EXPECT_EQ(role.vt, VT_I4);
  return role.lVal;
}

// Asks the system for the object instead of calling the form's own code, so the window's answer to
// WM_GETOBJECT is under test as well. The helper only records a failure; a test that goes on to
// use the object stops itself with ASSERT_TRUE(client).
ComReference<IAccessible> ClientObject(::HWND window) {
  IAccessible* object = nullptr;
  const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                    gui::win32::AccessibleInterface(),
                                                    reinterpret_cast<void**>(&object));
  EXPECT_EQ(result, S_OK);
  return ComReference<IAccessible>(object);
}

// Gives each test a fresh form, not yet shown, with one label. The caption and the label's text
// differ ("Murvik T: 0:05" against " 0:05"), so a name taken from the wrong one is noticed, as is
// a lost leading space.
class Accessible : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<gui::win32::Win32FormPeer>(formEvents);
    form->SetCaption("Murvik T: 0:05");
    form->SetClientSize({400, 200});
    label = std::make_unique<gui::win32::Win32LabelPeer>(*form, labelEvents);
    label->SetFont({"Tahoma", -40, gui::clWindowText});
    label->SetPosition({8, 8});
    label->SetText(" 0:05");
  }

  // The order of these four matters: members are destroyed in reverse, so the label goes before
  // the form it was built on, and both go before the events objects they were given.
  NoFormEvents formEvents;
  NoControlEvents labelEvents;
  std::unique_ptr<gui::win32::Win32FormPeer> form;
  std::unique_ptr<gui::win32::Win32LabelPeer> label;
};

// Returns the whole state word, and callers compare it for equality: a flag too many fails a test
// just as a missing one does.
LONG State(IAccessible& object, LONG child) {
  VARIANT state{};
  EXPECT_EQ(object.get_accState(Child(child), &state), S_OK) << "state of child " << child;
  EXPECT_EQ(state.vt, VT_I4);
  return state.lVal;
}

TEST_F(Accessible, ClientAreaHasTheDigitsAndAHiddenAlertAsChildren) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);

  // Starts at -1 so that a call that returns S_OK without writing the count cannot pass.
  LONG count = -1;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Role(*client, CHILDID_SELF), ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(Name(*client, CHILDID_SELF), L"Murvik T: 0:05") << "the area is named by the caption";
  EXPECT_EQ(Role(*client, 1), ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(Name(*client, 1), L" 0:05");
  EXPECT_EQ(Role(*client, 2), ROLE_SYSTEM_ALERT);
  EXPECT_EQ(Name(*client, 2), L"") << "no alarm yet";
  EXPECT_EQ(State(*client, 2), STATE_SYSTEM_INVISIBLE);

  // What a client walking the tree gets: plain elements, no objects of their own.
  VARIANT children[3]{};
  LONG obtained = 0;
  // Asked for more than there are: S_FALSE and the ones there are.
  ASSERT_EQ(AccessibleChildren(client.get(), 0, 3, children, &obtained), S_FALSE);
  ASSERT_EQ(obtained, 2);
  // Child ids start at 1 while the array starts at 0: slot 0 must hold child 1 and slot 1 child 2.
  for (LONG index = 0; index < obtained; ++index) {
    EXPECT_EQ(children[index].vt, VT_I4);
    EXPECT_EQ(children[index].lVal, index + 1);
  }
  // The two answers differ on purpose: S_FALSE with no object means the child exists but is served
  // by its parent, while E_INVALIDARG means there is no such child. With two children, 3 is the
  // first id out of range.
  IDispatch* childObject = nullptr;
  EXPECT_EQ(client->get_accChild(Child(1), &childObject), S_FALSE);
  EXPECT_EQ(childObject, nullptr);
  EXPECT_EQ(client->get_accChild(Child(3), &childObject), E_INVALIDARG);
  BSTR name = nullptr;
  EXPECT_EQ(client->get_accName(Child(3), &name), E_INVALIDARG);

  // The name is the label's text now, not when the object was made.
  label->SetText(" 0:04");
  // Read through the same client object as before the change, so a name stored when the object was
  // made would show up as " 0:05".
  EXPECT_EQ(Name(*client, 1), L" 0:04");
}

TEST_F(Accessible, ChildIsWhereTheDigitsArePainted) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
  // The label's bounds are relative to the client area, while accLocation answers in screen
  // coordinates and with a width and height instead of a right and bottom edge. Hence the
  // conversion of the corner and the subtractions below.
  const RECT bounds = label->Bounds();
  POINT origin{bounds.left, bounds.top};
  ClientToScreen(form->Window(), &origin);

  LONG left = 0;
  LONG top = 0;
  LONG width = 0;
  LONG height = 0;
  ASSERT_EQ(client->accLocation(&left, &top, &width, &height, Child(1)), S_OK);
  EXPECT_EQ(left, origin.x);
  EXPECT_EQ(top, origin.y);
  EXPECT_EQ(width, bounds.right - bounds.left);
  EXPECT_EQ(height, bounds.bottom - bounds.top);
  // Without this, an empty label whose bounds are all zero would satisfy the comparisons above.
  EXPECT_GT(width, 0);

  VARIANT hit{};
  // The middle of the reported rectangle must lead back to child 1, which ties accHitTest to
  // accLocation. The form is never shown in this test, so the answer has to come from the geometry
  // alone.
  ASSERT_EQ(client->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, 1);
  VARIANT first{};
  ASSERT_EQ(client->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &first), S_OK);
  EXPECT_EQ(first.lVal, 1);
  // Navigation counts the alert even while it is invisible, in line with the child count of 2.
  // After it the row ends with S_FALSE, not with an error.
  VARIANT next{};
  ASSERT_EQ(client->accNavigate(NAVDIR_NEXT, Child(1), &next), S_OK);
  EXPECT_EQ(next.lVal, 2) << "the alert object";
  EXPECT_EQ(client->accNavigate(NAVDIR_NEXT, Child(2), &next), S_FALSE);
}

// Events go to an out-of-context hook as messages of the thread that set it.
std::vector<std::pair<DWORD, LONG>>* seenEvents = nullptr;

// A hook procedure gets no pointer of the caller's, so the list is reached through the global;
// while that is null, events are dropped. Events of other objects, such as the window itself or
// its caret, are left out, so the expected lists hold the client area's events only.
void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, ::HWND, LONG object, LONG child, DWORD,
                          DWORD) {
  if (seenEvents != nullptr && object == OBJID_CLIENT) seenEvents->emplace_back(event, child);
}

// Empties the queue and returns without waiting. Hooked events reach RecordEvent only while this
// thread fetches messages, so without a call to this after an action its events would not be seen.
void PumpMessages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) DispatchMessageA(&message);
}

// The client area's events of this process from first to last while the action runs.
template <class Action>
std::vector<std::pair<DWORD, LONG>> EventsOf(DWORD first, DWORD last, Action action) {
  // Callers compare the result as a whole, so it covers order and repeats too. Only this process
  // is hooked (thread 0 means all of its threads), which keeps other programs' events out.
  std::vector<std::pair<DWORD, LONG>> events;
  const HWINEVENTHOOK hook = SetWinEventHook(first, last, nullptr, &RecordEvent,
                                             GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  EXPECT_NE(hook, nullptr);
  // Pumped while seenEvents is still null, so whatever was already waiting is thrown away and not
  // counted as the action's doing.
  PumpMessages();
  seenEvents = &events;
  action();
  // Must come before the pointer is cleared and the hook removed: the action's events are still
  // queued at this point.
  PumpMessages();
  seenEvents = nullptr;
  UnhookWinEvent(hook);
  return events;
}

// Also serves as the upper end of the range hooked in the alarm test. From EVENT_SYSTEM_ALERT up
// to here lie the show, hide, focus and name change events as well, so an unexpected one of those
// on the client area would fail that test.
constexpr DWORD LiveRegionChanged = 0x8019;

TEST_F(Accessible, DigitsAreTheFocusWhileTheWindowHasTheKeyboard) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
  form->SetVisible(true);
  // The focus is first taken away because SetFocus on a window that already has it changes nothing
  // and would raise no event; showing the form may have given it the keyboard.
  const auto focusEvents = EventsOf(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, [&] {
    SetFocus(nullptr);
    SetFocus(form->Window());
  });
  const std::vector<std::pair<DWORD, LONG>> digitsFocused{{EVENT_OBJECT_FOCUS, 1}};
  EXPECT_EQ(focusEvents, digitsFocused) << "the digits' focus, not the area's";

  struct Case {
    const char* what;
    bool windowFocused;
    VARTYPE focusType;
    LONG focusChild;
    LONG digitsState;
  };
  const Case cases[] = {
      {"with the keyboard", true, VT_I4, 1,
       STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED},
      {"without", false, VT_EMPTY, 0, STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE},
  };
  for (const Case& c : cases) {
    // Passing null leaves the thread with no focused window, which is the second case.
    SetFocus(c.windowFocused ? form->Window() : nullptr);
    VARIANT focus{};
    // Any success code will do, since with no focus the type of the variant (VT_EMPTY) carries the
    // answer. The value is compared only for VT_I4, as an empty variant has none.
    EXPECT_TRUE(SUCCEEDED(client->get_accFocus(&focus))) << c.what;
    EXPECT_EQ(focus.vt, c.focusType) << c.what;
    if (c.focusType == VT_I4) {
      EXPECT_EQ(focus.lVal, c.focusChild) << c.what;
    }
    EXPECT_EQ(State(*client, 1), c.digitsState) << c.what;
  }
}

TEST_F(Accessible, AlarmShowsAnAlertObjectNamedByTheCaptionUntilItStops) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
  // Differs from the caption set in SetUp, so the name checked below proves that the alert took
  // the caption as it stood at the alarm.
  form->SetCaption("Murvik T: 0:00");
  gui::FlashRequest request{};
  request.Window = form->Window();
  request.Flags = FLASHW_ALL | FLASHW_TIMER;
  const auto atZero = EventsOf(EVENT_SYSTEM_ALERT, LiveRegionChanged,
                               [&] { form->Flash(gui::Attention::Ask, request); });
  // Order counts: the alert object is shown before it is announced, and the live-region change
  // comes last and belongs to the area itself, not to child 2.
  const std::vector<std::pair<DWORD, LONG>> shown{
      {EVENT_OBJECT_SHOW, 2}, {EVENT_SYSTEM_ALERT, 2}, {LiveRegionChanged, CHILDID_SELF}};
  EXPECT_EQ(atZero, shown);
  EXPECT_EQ(Role(*client, 2), ROLE_SYSTEM_ALERT);
  EXPECT_EQ(Name(*client, 2), L"Murvik T: 0:00");
  EXPECT_EQ(State(*client, 2), STATE_SYSTEM_ALERT_HIGH | STATE_SYSTEM_READONLY);

  // The caption changes after (Terugzetten): the alert keeps what it said until it hides.
  form->SetCaption("Murvik T: 0:01");
  EXPECT_EQ(Name(*client, 2), L"Murvik T: 0:00");
  request.Flags = FLASHW_STOP;
  // Stopped twice in a row to show that a stop with no alert showing is silent: one hide event in
  // total.
  const auto stopped = EventsOf(EVENT_SYSTEM_ALERT, LiveRegionChanged, [&] {
    form->Flash(gui::Attention::Stop, request);
    form->Flash(gui::Attention::Stop, request);
  });
  const std::vector<std::pair<DWORD, LONG>> hiddenOnce{{EVENT_OBJECT_HIDE, 2}};
  EXPECT_EQ(stopped, hiddenOnce);
  // Back to the state and empty name that the alert had before any alarm.
  EXPECT_EQ(State(*client, 2), STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(Name(*client, 2), L"");
}

TEST_F(Accessible, NewTextRaisesANameChangeOfTheChildAndSameTextNone) {
  std::vector<std::pair<DWORD, LONG>> events;
  seenEvents = &events;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &RecordEvent,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  PumpMessages();
  // The list was already connected during the pump above, so it is emptied here and only the three
  // calls below count.
  events.clear();

  // From the fixture's " 0:05": to " 0:04" is a change, " 0:04" again is not, and " 0:03" is the
  // second change, hence two events for three calls.
  label->SetText(" 0:04");
  label->SetText(" 0:04");
  label->SetText(" 0:03");
  PumpMessages();
  UnhookWinEvent(hook);
  seenEvents = nullptr;
  const std::vector<std::pair<DWORD, LONG>> expected{{EVENT_OBJECT_NAMECHANGE, 1},
                                                     {EVENT_OBJECT_NAMECHANGE, 1}};
  EXPECT_EQ(events, expected);
}

// The system's annotation service as this process's own class, which records the properties
// it is asked to set and clear: where Wine's own sets none (Wine 8: E_NOTIMPL).
class RecordingAnnotations final : public IAccPropServices, public IClassFactory {
 public:
  // One SetHwndProp call as it arrived. value is meaningful only when type is VT_I4; for other
  // types it is recorded as 0.
  struct Set {
    ::HWND window;
    DWORD object;
    DWORD child;
    GUID property;
    VARTYPE type;
    LONG value;
  };
  std::vector<Set> sets;
  // One entry for each property cleared, not for each call: a call that clears two properties adds
  // two.
  std::vector<std::pair<::HWND, GUID>> clears;

  // IUnknown, for both interfaces: the object lives on the test's stack.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
    // The casts matter: the two bases sit at different addresses in the object, so each interface
    // needs its own pointer. IUnknown is answered through IAccPropServices every time, as COM
    // identity requires one and the same pointer.
    if (IsEqualIID(id, ServicesInterface) || IsEqualIID(id, IID_IUnknown)) {
      *result = static_cast<IAccPropServices*>(this);
    } else if (IsEqualIID(id, IID_IClassFactory)) {
      *result = static_cast<IClassFactory*>(this);
    } else {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Fixed counts, because the object's life is that of the test's local variable: Release must
  // never delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** result) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Hands out this very object instead of a new one, so calls from every form end up in the same
    // two lists.
    return QueryInterface(id, result);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE SetHwndProp(::HWND window, DWORD object, DWORD child,
                                        MSAAPROPID property, VARIANT value) override {
    sets.push_back({window, object, child, property, value.vt, value.vt == VT_I4 ? value.lVal : 0});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ClearHwndProps(::HWND window, DWORD, DWORD,
                                           const MSAAPROPID* properties, int count) override {
    for (int index = 0; index < count; ++index) clears.emplace_back(window, properties[index]);
    return S_OK;
  }
  // From here down, the calls the test does not expect: they refuse and record nothing, so a
  // setting made through one of them would be missed by the size check on sets.
  HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                          IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropStr(::HWND, DWORD, DWORD, MSAAPROPID, LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropServer(::HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                              IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(::HWND, DWORD, DWORD, BYTE**,
                                                      DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, ::HWND*, DWORD*,
                                                        DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                               IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                         DWORD*) override {
    return E_NOTIMPL;
  }

  // The class id under which the test registers the recorder, so that a request for the system's
  // service in this process gets the recorder instead.
  static constexpr CLSID ServicesClass = {
      0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
  static constexpr IID ServicesInterface = {
      0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
};

constexpr GUID LiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
// The same value that reader_rules.cpp reports as "assertive".
constexpr LONG Assertive = 2;

TEST_F(Accessible, ClientAreaIsAnAssertiveLiveRegionFromTheFirstRequestOrZero) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  RecordingAnnotations annotations;
  DWORD registration = 0;
  // Multiple use, so that every request for the class is served: a single-use registration would
  // be spent after the first one, and the second case would no longer reach the recorder.
  ASSERT_EQ(CoRegisterClassObject(RecordingAnnotations::ServicesClass,
                                  static_cast<IClassFactory*>(&annotations), CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &registration),
            S_OK);
  gui::FlashRequest alarm{};
  alarm.Flags = FLASHW_ALL | FLASHW_TIMER;
  // Each first moment sets it; the other moment after it, and the next alarm, set nothing.
  struct Case {
    const char* what;
    bool clientFirst;
  };
  for (const Case c : {Case{"a client asks first", true}, Case{"the alarm first", false}}) {
    annotations.sets.clear();
    annotations.clears.clear();
    // A form of its own for each case, as the setting is made once per window, and made after the
    // registration above. The fixture's form takes no part.
    auto otherForm = std::make_unique<gui::win32::Win32FormPeer>(formEvents);
    auto otherLabel = std::make_unique<gui::win32::Win32LabelPeer>(*otherForm, labelEvents);
    otherLabel->SetText(" 0:01");
    otherForm->SetCaption("Murvik T: 0:01");
    ::HWND window = otherForm->Window();
    alarm.Window = window;
    EXPECT_TRUE(annotations.sets.empty()) << c.what << ": nothing before either moment";
    ComReference<IAccessible> client;
    if (c.clientFirst) client = ClientObject(window);
    otherForm->Flash(gui::Attention::Ask, alarm);
    // Fatal, because front() below must not be called on an empty list. The reference to the entry
    // is used only up to the next Flash, since another recorded call could move the vector's
    // contents.
    ASSERT_EQ(annotations.sets.size(), 1U) << c.what;
    const RecordingAnnotations::Set& set = annotations.sets.front();
    EXPECT_EQ(set.window, window) << c.what;
    EXPECT_EQ(set.object, static_cast<DWORD>(OBJID_CLIENT)) << c.what;
    EXPECT_EQ(set.child, static_cast<DWORD>(CHILDID_SELF)) << c.what;
    EXPECT_TRUE(IsEqualGUID(set.property, LiveSettingProperty)) << c.what;
    EXPECT_EQ(set.type, VT_I4) << c.what;
    EXPECT_EQ(set.value, Assertive) << c.what;
    if (!c.clientFirst) client = ClientObject(window);
    // A full second alarm after both first moments have passed: the count must stay at 1.
    otherForm->Flash(gui::Attention::Stop, alarm);
    otherForm->Flash(gui::Attention::Ask, alarm);
    EXPECT_EQ(annotations.sets.size(), 1U) << c.what << ": set once";
    // The client lets go first, then the label and the form, and with the form its window. The
    // clear is expected by the time the form's destructor has returned.
    client.reset();
    otherLabel.reset();
    otherForm.reset();
    ASSERT_EQ(annotations.clears.size(), 1U) << c.what << ": cleared as the window goes";
    EXPECT_EQ(annotations.clears.front().first, window) << c.what;
  }
  // Before annotations leaves the stack, so COM keeps no pointer to it, and before the apartment
  // is closed.
  CoRevokeClassObject(registration);
  CoUninitialize();
}

TEST_F(Accessible, ObjectHeldAfterTheFormIsGoneAnswersWithAnError) {
  ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
  // Label first, then form, as in the fixture's own teardown; resetting them here leaves two null
  // pointers for it. The client still holds its reference, so the accessible object outlives what
  // it described and must report that instead of reaching for it.
  label.reset();
  form.reset();
  LONG count = -1;
  EXPECT_EQ(client->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(client->get_accName(Child(1), &name), CO_E_OBJNOTCONNECTED);
  // The out pointer stays null on failure, so a caller has nothing to free.
  EXPECT_EQ(name, nullptr);
}

}  // namespace
