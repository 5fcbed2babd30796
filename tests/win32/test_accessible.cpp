// The form's accessible object in-process, as a Windows screen reader reads it: a real form
// window of the Win32 backend with one label, asked through the system's own entry points.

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

struct NoControlEvents final : gui::ControlEvents {
  void MouseDown(gui::TMouseButton, bool) override {}
  void MouseUp(gui::TMouseButton, bool) override {}
};

VARIANT Child(LONG id) {
  VARIANT child{};
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::wstring TakeString(BSTR text) {
  std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"<null>";
  SysFreeString(text);
  return result;
}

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

ComReference<IAccessible> ClientObject(::HWND window) {
  IAccessible* object = nullptr;
  const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                    gui::win32::AccessibleInterface(),
                                                    reinterpret_cast<void**>(&object));
  EXPECT_EQ(result, S_OK);
  return ComReference<IAccessible>(object);
}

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

  NoFormEvents formEvents;
  NoControlEvents labelEvents;
  std::unique_ptr<gui::win32::Win32FormPeer> form;
  std::unique_ptr<gui::win32::Win32LabelPeer> label;
};

TEST_F(Accessible, ClientAreaHasTheDigitsAsItsOneStaticTextChild) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);

  LONG count = -1;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Role(*client, CHILDID_SELF), ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(Name(*client, CHILDID_SELF), L"Murvik T: 0:05") << "the area is named by the caption";
  EXPECT_EQ(Role(*client, 1), ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(Name(*client, 1), L" 0:05");

  // What a client walking the tree gets: one plain element, no object of its own.
  VARIANT children[2]{};
  LONG obtained = 0;
  // Asked for more than there are: S_FALSE and the one there is.
  ASSERT_EQ(AccessibleChildren(client.get(), 0, 2, children, &obtained), S_FALSE);
  ASSERT_EQ(obtained, 1);
  EXPECT_EQ(children[0].vt, VT_I4);
  EXPECT_EQ(children[0].lVal, 1);
  IDispatch* childObject = nullptr;
  EXPECT_EQ(client->get_accChild(Child(1), &childObject), S_FALSE);
  EXPECT_EQ(childObject, nullptr);
  EXPECT_EQ(client->get_accChild(Child(2), &childObject), E_INVALIDARG);
  BSTR name = nullptr;
  EXPECT_EQ(client->get_accName(Child(2), &name), E_INVALIDARG);

  // The name is the label's text now, not when the object was made.
  label->SetText(" 0:04");
  EXPECT_EQ(Name(*client, 1), L" 0:04");
}

TEST_F(Accessible, ChildIsWhereTheDigitsArePainted) {
  const ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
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
  EXPECT_GT(width, 0);

  VARIANT hit{};
  ASSERT_EQ(client->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, 1);
  VARIANT first{};
  ASSERT_EQ(client->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &first), S_OK);
  EXPECT_EQ(first.lVal, 1);
  VARIANT next{};
  EXPECT_EQ(client->accNavigate(NAVDIR_NEXT, Child(1), &next), S_FALSE);
}

// Events go to an out-of-context hook as messages of the thread that set it.
std::vector<std::pair<DWORD, LONG>>* seenEvents = nullptr;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, ::HWND, LONG object, LONG child, DWORD,
                          DWORD) {
  if (seenEvents != nullptr && object == OBJID_CLIENT) seenEvents->emplace_back(event, child);
}

void PumpMessages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) DispatchMessageA(&message);
}

TEST_F(Accessible, NewTextRaisesANameChangeOfTheChildAndSameTextNone) {
  std::vector<std::pair<DWORD, LONG>> events;
  seenEvents = &events;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &RecordEvent,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  PumpMessages();
  events.clear();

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

TEST_F(Accessible, ObjectHeldAfterTheFormIsGoneAnswersWithAnError) {
  ComReference<IAccessible> client = ClientObject(form->Window());
  ASSERT_TRUE(client);
  label.reset();
  form.reset();
  LONG count = -1;
  EXPECT_EQ(client->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(client->get_accName(Child(1), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(name, nullptr);
}

}  // namespace
