/*
 * Describes a form's client area to MSAA clients such as screen readers. A client's request enters
 * through Answer, which builds one COM object on first use and hands out that same object
 * afterwards; its methods pass questions about the area to the system's standard object and answer
 * those about children from the form's labels and alert state, read afresh at each call. Events go
 * the other way: the form raises them with the same child ids, and clients then ask the object for
 * details. The object points back at the form without owning it, so the form's destructor has to
 * cut that link before its labels go.
 */
#include "gui/win32/Win32Accessible.h"

#include <algorithm>
#include <string>

#include "gui/win32/Win32Label.h"

namespace gui::win32 {
namespace {

// Windows 8's event for a changed live region; older systems' listeners never ask for it.
constexpr DWORD EventLiveRegionChanged = 0x8019;
// UI Automation's live setting, as an MSAA annotation (Windows 8 and later): its property id
// and the value that has a change read at once.
constexpr GUID LiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG LiveSettingAssertive = 2;
// The system's annotation service (oleacc); its ids spelt here, as the program links no
// import library of oleacc.
constexpr CLSID AnnotationServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID AnnotationInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

// The caller owns the reference it gets and must be in a COM apartment: SetLiveSettingOnce enters
// one first, and the destructor only comes here after that call has succeeded.
HRESULT CreateAnnotationServices(IAccPropServices** services) {
  return CreateInstance(AnnotationServices, AnnotationInterface,
                        reinterpret_cast<void**>(services));
}

// Child ids count from 1, as 0 is CHILDID_SELF: the label at index 2 has id 3. A label that is not
// in the list falls back to the area itself.
LONG ChildIdOf(const std::vector<Win32LabelPeer*>& labels, const Win32LabelPeer& label) {
  const auto found = std::find(labels.begin(), labels.end(), &label);
  return found == labels.end() ? CHILDID_SELF : static_cast<LONG>(found - labels.begin()) + 1;
}

// Overwrites the variant without VariantClear, so it must not hold a string or an interface when
// passed in. Also used for roles and states, which MSAA returns as VT_I4 too.
void SetChildId(VARIANT* variant, LONG id) {
  *variant = VARIANT{};
  variant->vt = VT_I4;
  variant->lVal = id;
}

// The buffer has one character more than the reported length, for the terminator GetWindowTextW
// writes, and is then cut to the count copied: a caption of 5 characters takes a buffer of 6 and
// ends as 5. An empty caption, or a failed read, gives an empty string.
std::wstring WindowText(::HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// The client area's accessible object. The area itself (its parent, place, state and its
// name, which is the window's caption) is the system's standard object; the labels are its
// children, plain elements with ids 1..n in the form's order, and the alert object n + 1,
// which this object answers for.
class ClientAccessible final : public ComObject<IAccessible> {
 public:
  ClientAccessible(::HWND owner, const FormAccessibility& formAccessibility,
                   ComReference<IAccessible> standardObject)
      : window(owner), form(&formAccessibility), standard(std::move(standardObject)) {}

  // Runs when the form goes while clients may still hold references. The standard object is
  // released here and not with the last reference; as form and standard are dropped together, one
  // test of form covers both.
  void Disconnect() {
    form = nullptr;
    standard.reset();
  }

  // IDispatch: clients call IAccessible directly; there is no type library to script it by.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // As in the other methods with results, the output is cleared before the connection test, so a
    // client that ignores the error code still reads null or zero and not a stray value.
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    return standard->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    // The alert's id is also the number of children, as it comes last: 3 labels have ids 1 to 3,
    // the alert has id 4 and the count is 4. The alert counts even while hidden, so ids and count
    // stay the same when an alarm starts or ends.
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    *count = form->AlertChild();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    // The children are plain elements: the client asks this object about them by id.
    return IsChild(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accName(child, name);
    if (IsAlert(child)) {
      *name = ToBstr(form->Alerting() ? form->AlertName() : std::string());
    } else if (const Win32LabelPeer* label = LabelOf(child)) {
      *name = ToBstr(label->Text());
    } else {
      return E_INVALIDARG;
    }
    // A null string at this point is taken as a failed allocation; an id without a child has
    // already returned above.
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    *role = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accRole(child, role);
    if (!IsChild(child)) return E_INVALIDARG;
    SetChildId(role, IsAlert(child) ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_STATICTEXT);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    *state = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accState(child, state);
    if (!IsChild(child)) return E_INVALIDARG;
    if (IsAlert(child)) {
      // Outside an alarm the alert object still exists as a child, but is reported invisible and
      // get_accName gives it an empty name.
      SetChildId(state, form->Alerting() ? STATE_SYSTEM_ALERT_HIGH | STATE_SYSTEM_READONLY
                                         : STATE_SYSTEM_INVISIBLE);
      return S_OK;
    }
    // A label goes with its window: hidden or off the screen when the window is. The digits
    // (the first label) take the focus with the window.
    LONG bits = STATE_SYSTEM_READONLY;
    // IsChild has already established that the variant is VT_I4, so lVal can be read directly.
    if (child.lVal == DigitsChild) {
      bits |= STATE_SYSTEM_FOCUSABLE;
      if (GetFocus() == window) bits |= STATE_SYSTEM_FOCUSED;
    }
    VARIANT self{};
    SetChildId(&self, CHILDID_SELF);
    VARIANT windowState{};
    // Only these two bits are taken from the area; its other states, focus among them, describe
    // the area and not the label. If the standard object fails, the label's own bits are still
    // returned.
    if (SUCCEEDED(standard->get_accState(self, &windowState)) && windowState.vt == VT_I4) {
      bits |= windowState.lVal & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
    }
    SetChildId(state, bits);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Text(child, help, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (file == nullptr || topic == nullptr) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accHelpTopic(file, child, topic);
    return IsChild(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Text(child, shortcut, &IAccessible::get_accKeyboardShortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    *focus = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    // The standard object names the area itself while the window has the keyboard; the
    // digits within it have it then.
    const HRESULT result = standard->get_accFocus(focus);
    // Other answers pass unchanged: an empty variant when nothing here has the focus, or an object
    // of its own. Without labels there are no digits to name, so the area keeps the focus.
    if (SUCCEEDED(result) && focus->vt == VT_I4 && focus->lVal == CHILDID_SELF &&
        !form->Labels().empty()) {
      focus->lVal = DigitsChild;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    *selection = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    return standard->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, &IAccessible::get_accDefaultAction);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->accSelect(flags, child);
    // The id is valid but the child supports no selection, which is a different answer from an id
    // that does not exist.
    return IsChild(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    // The alert covers the area it speaks for.
    if (IsSelf(child) || IsAlert(child)) {
      // The standard object does not know the alert's id, so it is asked about itself for both
      // cases.
      VARIANT self{};
      SetChildId(&self, CHILDID_SELF);
      return standard->accLocation(left, top, width, height, self);
    }
    const Win32LabelPeer* label = LabelOf(child);
    if (label == nullptr) return E_INVALIDARG;
    const RECT bounds = label->Bounds();
    // Label bounds are in client coordinates and MSAA wants screen ones. Only the corner is
    // converted; width and height are differences and do not change with the shift.
    POINT origin{bounds.left, bounds.top};
    ClientToScreen(window, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = bounds.right - bounds.left;
    *height = bounds.bottom - bounds.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    *end = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    const LONG count = form->AlertChild();
    // From the area itself, only the step down to a child is answered here; moves to siblings of
    // the area are the standard object's.
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        SetChildId(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
        return S_OK;
      }
      return standard->accNavigate(direction, start, end);
    }
    if (!IsChild(start)) return E_INVALIDARG;
    // Stays 0 for directions other than next and previous, which the range test below then turns
    // into "nothing there". With 3 labels, next from 3 gives the alert, 4; next from 4 gives 5,
    // and previous from 1 gives 0, both S_FALSE.
    LONG next = 0;
    if (direction == NAVDIR_NEXT) next = start.lVal + 1;
    if (direction == NAVDIR_PREVIOUS) next = start.lVal - 1;
    if (next < 1 || next > count) return S_FALSE;
    SetChildId(end, next);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    *hit = VARIANT{};
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    POINT point{x, y};
    ScreenToClient(window, &point);
    // The last label is drawn on top, so it is the one hit.
    const std::vector<Win32LabelPeer*>& labels = form->Labels();
    // Counts from size down to 1, so the unsigned index never wraps and the counter is itself the
    // child id. A point outside the labels goes to the standard object; the alert is never the
    // answer, though its rectangle is the whole area.
    for (auto label = labels.size(); label > 0; --label) {
      const RECT bounds = labels[label - 1]->Bounds();
      if (PtInRect(&bounds, point) != FALSE) {
        SetChildId(hit, static_cast<LONG>(label));
        return S_OK;
      }
    }
    return standard->accHitTest(x, y, hit);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->accDoDefaultAction(child);
    return IsChild(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // FocusGained raises its event with the same id as a literal 1; the two must agree, or clients
  // would be sent to another child than get_accFocus names.
  static constexpr LONG DigitsChild = 1;

  // Private, so that outside code can neither delete the object directly nor put it on the stack,
  // past its reference count.
  ~ClientAccessible() override = default;

  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }

  // This and the two helpers below read form without a test: callers must have checked it for null
  // first.
  [[nodiscard]] bool IsAlert(const VARIANT& child) const {
    return child.vt == VT_I4 && child.lVal == form->AlertChild();
  }

  [[nodiscard]] bool IsChild(const VARIANT& child) const {
    return IsAlert(child) || LabelOf(child) != nullptr;
  }

  // Null for the area (0), for the alert (n + 1), for ids outside the range and for variants that
  // are not VT_I4. The lower bound is tested before the cast, as a negative id would become a huge
  // index.
  [[nodiscard]] const Win32LabelPeer* LabelOf(const VARIANT& child) const {
    const std::vector<Win32LabelPeer*>& labels = form->Labels();
    if (child.vt != VT_I4 || child.lVal < 1 || static_cast<size_t>(child.lVal) > labels.size()) {
      return nullptr;
    }
    return labels[static_cast<size_t>(child.lVal) - 1];
  }

  // A text property the children do not have: the area's is the standard object's.
  HRESULT Text(const VARIANT& child, BSTR* text,
               HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    if (form == nullptr) return CO_E_OBJNOTCONNECTED;
    // The call through the member pointer is virtual, so it reaches the standard object's own
    // implementation of the property.
    if (IsSelf(child)) return (standard.get()->*property)(child, text);
    return IsChild(child) ? S_FALSE : E_INVALIDARG;
  }

  // IAccessible derives from IDispatch, so one object pointer serves both ids.
  [[nodiscard]] bool Offers(REFIID id) const override {
    return IsEqualIID(id, IID_IDispatch) != FALSE || IsEqualIID(id, AccessibleInterface()) != FALSE;
  }

  ::HWND window;
  // Not owned; null once Disconnect has run.
  const FormAccessibility* form;
  ComReference<IAccessible> standard;
};

// Keeps a reference to the caller's list, not a copy: the list must outlive this object, and
// labels added or removed later shift the ids, the alert's included.
FormAccessibility::FormAccessibility(const std::vector<Win32LabelPeer*>& formLabels)
    : labels(formLabels) {}

FormAccessibility::~FormAccessibility() {
  if (object) {
    // Comes before the references are let go, because a client's own reference can keep the object
    // alive after the reset below.
    object->Disconnect();
    // Proxies in other processes let go of it now rather than when they next call.
    DisconnectObject(object.get());
    object.reset();
  }
  if (liveSettingSet) {
    IAccPropServices* services = nullptr;
    if (SUCCEEDED(CreateAnnotationServices(&services))) {
      const ComReference<IAccPropServices> held(services);
      MSAAPROPID property = LiveSettingProperty;
      held->ClearHwndProps(liveSettingWindow, OBJID_CLIENT, CHILDID_SELF, &property, 1);
    }
  }
  // Last in this body, after the accessible object and the annotation service are released, as
  // both are COM objects used within the apartment.
  if (leaveApartment) LeaveApartment();
}

void FormAccessibility::EnterApartmentOnce() {
  if (apartmentTried) return;
  // Set before the attempt, so a failed entry is not tried again and the destructor has at most
  // one entry to undo.
  apartmentTried = true;
  // S_FALSE: entered before, and left once more all the same.
  leaveApartment = SUCCEEDED(EnterApartment());
}

void FormAccessibility::SetLiveSettingOnce(::HWND window) {
  // Only success sets the flag: after a failure the next request or alarm tries again.
  if (liveSettingSet) return;
  EnterApartmentOnce();
  IAccPropServices* services = nullptr;
  if (FAILED(CreateAnnotationServices(&services))) {
    return;
  }
  const ComReference<IAccPropServices> held(services);
  VARIANT assertive{};
  assertive.vt = VT_I4;
  assertive.lVal = LiveSettingAssertive;
  liveSettingSet = SUCCEEDED(
      held->SetHwndProp(window, OBJID_CLIENT, CHILDID_SELF, LiveSettingProperty, assertive));
  // Kept for the destructor, which gets no window but must clear the property from the same one.
  liveSettingWindow = window;
}

std::optional<LRESULT> FormAccessibility::Answer(::HWND window, WPARAM flags, LPARAM objectId) {
  // Object ids are negative 32-bit numbers that can arrive in a 64-bit LPARAM without their sign:
  // 0x00000000FFFFFFFC cut to a LONG is -4, OBJID_CLIENT, while comparing the full width would
  // miss it.
  if (static_cast<LONG>(objectId) != OBJID_CLIENT) return std::nullopt;
  // If the standard object cannot be made, the member stays empty and the next request starts
  // over.
  if (!object) {
    EnterApartmentOnce();
    SetLiveSettingOnce(window);
    IAccessible* standard = nullptr;
    if (FAILED(CreateStandardAccessible(window, OBJID_CLIENT, AccessibleInterface(),
                                        reinterpret_cast<void**>(&standard)))) {
      return std::nullopt;
    }
    // COM's ownership: the object starts with the one reference kept here.
    object.reset(new ClientAccessible(window, *this, ComReference<IAccessible>(standard)));
  }
  const LRESULT answer = ResultFromObject(AccessibleInterface(), flags, object.get());
  if (answer < 0) return std::nullopt;
  return answer;
}

void FormAccessibility::NameChanged(::HWND window, const Win32LabelPeer& label) const {
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, ChildIdOf(labels, label));
}

void FormAccessibility::FocusGained(::HWND window) const {
  if (!labels.empty()) NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, 1);
}

// The caption is stored and the flag set before any event goes out, so a client that asks back on
// an event finds the alert visible and named. The name is a copy: a later change of caption does
// not alter it until the next call.
void FormAccessibility::Alert(::HWND window) {
  alertName.assign(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  alertName.resize(static_cast<size_t>(
      GetWindowTextA(window, alertName.data(), static_cast<int>(alertName.size()))));
  alerting = true;
  // Comes before the live region event below, so that the area is already marked assertive when
  // listeners hear of the change.
  SetLiveSettingOnce(window);
  NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_CLIENT, AlertChild());
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, AlertChild());
  NotifyWinEvent(EventLiveRegionChanged, window, OBJID_CLIENT, CHILDID_SELF);
  announcer.Announce(window, WindowText(window));
}

void FormAccessibility::AlertOver(::HWND window) {
  // Callers need not know whether an alarm is on: without one no hide event is sent, so each hide
  // follows a show.
  if (!alerting) return;
  alerting = false;
  NotifyWinEvent(EVENT_OBJECT_HIDE, window, OBJID_CLIENT, AlertChild());
}

}  // namespace gui::win32
