/*
 * Turns the names in a form description into member functions and component pointers, and sends
 * events on to the countdown or to display settings. FindHandler wraps a named method as a typed
 * event, BindComponent fills the pointers, and Loaded throws if one is still null, which is why
 * the handlers use them unchecked. The countdown calls back through the small overrides at the
 * end, which pass its requests to the label, the timer, the form and the application.
 */
#include "form/Unit1.h"

#include <array>
#include <string_view>
#include <variant>

#include "countdown/Countdown.h"
#include "gui/Exception.h"

// TApplication::CreateForm fills this before it loads the form. The application owns the form, so
// this pointer must not be deleted.
TForm1* Form1 = nullptr;

namespace {

using NotifyHandler = void (TForm1::*)(gui::TObject*);
using KeyHandler = void (TForm1::*)(gui::TObject*, gui::Word&, gui::TShiftState);
using KeyPressHandler = void (TForm1::*)(gui::TObject*, char&);

// Name is only a view, so it must refer to text that outlives the table, as string literals do.
// The type held in Method decides which BindTo overload wraps it.
struct HandlerEntry {
  std::string_view Name;
  std::variant<NotifyHandler, KeyHandler, KeyPressHandler> Method;
};

// The one place where the names in the form description meet the member functions.
const std::array<HandlerEntry, 10> Handlers{{
    {"FormCreate", &TForm1::FormCreate},
    {"Timer1Timer", &TForm1::Timer1Timer},
    {"FormKeyDown", &TForm1::FormKeyDown},
    {"FormKeyPress", &TForm1::FormKeyPress},
    {"Reset1Click", &TForm1::Reset1Click},
    {"Label1DblClick", &TForm1::Label1DblClick},
    {"Label1Click", &TForm1::Label1Click},
    {"AlwaysonTop1Click", &TForm1::AlwaysonTop1Click},
    {"FormKeyUp", &TForm1::FormKeyUp},
    {"TransparentClick", &TForm1::TransparentClick},
}};

// The event keeps a plain pointer to the form, so it must not be called once the form is gone; the
// same holds for the two overloads below.
gui::EventHandler BindTo(TForm1* form, NotifyHandler method) {
  return gui::TNotifyEvent([form, method](gui::TObject* sender) { (form->*method)(sender); });
}

gui::EventHandler BindTo(TForm1* form, KeyHandler method) {
  return gui::TKeyEvent(
      [form, method](gui::TObject* sender, gui::Word& key, gui::TShiftState shift) {
        (form->*method)(sender, key, shift);
      });
}

gui::EventHandler BindTo(TForm1* form, KeyPressHandler method) {
  return gui::TKeyPressEvent(
      [form, method](gui::TObject* sender, char& key) { (form->*method)(sender, key); });
}

// Fills a field once. A component of another class, or a second one for a field already filled,
// gives false and leaves the field as it was.
template <class Component>
bool Bind(gui::TComponent& component, Component*& field) {
  auto* typed = dynamic_cast<Component*>(&component);
  if (typed == nullptr || field != nullptr) return false;
  field = typed;
  return true;
}

// The digits never shrink to nothing: the smallest size is one point.
void KeepVisible(gui::TFont& font) {
  // A step down from size 1 asks for 0, which makes the height 0; here it returns to 1.
  if (font.Size() == 0) font.SetSize(1);
}

}  // namespace

std::optional<gui::EventHandler> TForm1::FindHandler(const std::string& name) {
  for (const HandlerEntry& entry : Handlers) {
    if (entry.Name != name) continue;
    // The lambda is compiled for each of the three signatures, so a handler of a new signature
    // needs its own BindTo overload.
    return std::visit([this](auto method) { return BindTo(this, method); }, entry.Method);
  }
  return std::nullopt;
}

// False means an unknown name, a wrong class or a field already filled; the caller cannot tell
// which. A new component needs a line here and one in Loaded.
bool TForm1::BindComponent(gui::TComponent& component) {
  const std::string& name = component.Name;
  if (name == "Label1") return Bind(component, Label1);
  if (name == "Timer1") return Bind(component, Timer1);
  if (name == "PopupMenu1") return Bind(component, PopupMenu1);
  if (name == "AlwaysonTop1") return Bind(component, AlwaysonTop1);
  if (name == "Reset1") return Bind(component, Reset1);
  if (name == "Transparent") return Bind(component, Transparent);
  return false;
}

void TForm1::Loaded() {
  // Taking a plain address lets one check serve pointers of different classes. The first one
  // missing ends the loading with its name.
  const auto require = [](const void* field, const char* name) {
    if (field == nullptr) {
      throw gui::Exception(std::string("form description of TForm1 lacks ") + name);
    }
  };
  require(Label1, "Label1");
  require(Timer1, "Timer1");
  require(PopupMenu1, "PopupMenu1");
  require(AlwaysonTop1, "AlwaysonTop1");
  require(Reset1, "Reset1");
  require(Transparent, "Transparent");
}

void TForm1::FormCreate(gui::TObject* /*Sender*/) {
  // Adds to the hint already there, so a second call would repeat these lines.
  Label1->SetHint(Label1->Hint() + "\rgebruik +/- toetsen" + "\rKlik" + "\rof Dubbel Klik" +
                  "\rof Rechter muisknop");
  Label1->SetCaption(" 0:00");
  ShowStayOnTop();
}

// A session that cannot keep a window above others gets the item greyed out, not a check mark
// that changes nothing; a window manager that comes or goes while the clock runs changes both.
void TForm1::ShowStayOnTop() {
  AlwaysonTop1->Enabled = CanStayOnTop();
  AlwaysonTop1->Checked = FormStyle() == gui::TFormStyle::fsStayOnTop;
}

void TForm1::StayOnTopAvailabilityChanged() { ShowStayOnTop(); }

void TForm1::Timer1Timer(gui::TObject* /*Sender*/) { countdown::Tick(*this); }

void TForm1::FormKeyDown(gui::TObject* /*Sender*/, gui::Word& Key, gui::TShiftState /*Shift*/) {
  // The size is read once, before either step. KeepVisible then runs whatever the key was.
  const int size = Label1->Font.Size();
  if (Key == gui::vk::Add) Label1->Font.SetSize(size + 1);
  if (Key == gui::vk::Subtract) Label1->Font.SetSize(size - 1);
  KeepVisible(Label1->Font);

  // Both steps stop the timer, and FormKeyUp starts it again. A held key that repeats moves the
  // time a minute with each event.
  if (Key == gui::vk::Prior) countdown::StepUp(*this);
  if (Key == gui::vk::Next) countdown::StepDown(*this);
}

void TForm1::FormKeyPress(gui::TObject* /*Sender*/, char& Key) {
  int size = Label1->Font.Size();
  if (Key == '+') size += 1;
  if (Key == '-') size -= 1;
  // Other keys write back the size just read; TFont ignores that when it yields the height already
  // set.
  Label1->Font.SetSize(size);
  KeepVisible(Label1->Font);
}

void TForm1::Reset1Click(gui::TObject* /*Sender*/) { countdown::RestartCountdown(*this); }

void TForm1::Label1DblClick(gui::TObject* /*Sender*/) {
  // Whatever an earlier Label1Click did to the border, a maximized window ends up without one.
  if (WindowState() == gui::TWindowState::wsMaximized) {
    SetBorderStyle(gui::TFormBorderStyle::bsNone);
  }
  // The label's colour is the only record of which look is on. Any colour but clBtnFace counts as
  // the dark look and switches back.
  if (Label1->Color() == gui::clBtnFace) {
    Label1->SetColor(gui::clBlack);
    Label1->Font.SetColor(gui::clWhite);
    SetColor(gui::clBlack);
  } else {
    Label1->SetColor(gui::clBtnFace);
    Label1->Font.SetColor(gui::clBlack);
    SetColor(gui::clBtnFace);
  }
}

void TForm1::Label1Click(gui::TObject* /*Sender*/) {
  // The way back is always to bsSizeable, whatever border style was there before.
  SetBorderStyle(BorderStyle() != gui::TFormBorderStyle::bsNone
                     ? gui::TFormBorderStyle::bsNone
                     : gui::TFormBorderStyle::bsSizeable);
}

void TForm1::AlwaysonTop1Click(gui::TObject* /*Sender*/) {
  // The check mark is read as the state wanted, so it must have been switched before this runs.
  SetFormStyle(AlwaysonTop1->Checked ? gui::TFormStyle::fsStayOnTop : gui::TFormStyle::fsNormal);
}

void TForm1::FormKeyUp(gui::TObject* /*Sender*/, gui::Word& Key, gui::TShiftState /*Shift*/) {
  // Besides starting a full minute, the release stores the count reached as the one Reset1Click
  // returns to.
  if (Key == gui::vk::Prior || Key == gui::vk::Next) countdown::ReleaseStep(*this);
}

void TForm1::TransparentClick(gui::TObject* /*Sender*/) {
  SetTransparentColor(Transparent->Checked);
  // Reads the setting back, so the mark shows what the form reports and not merely what was asked.
  Transparent->Checked = TransparentColor();
}

void TForm1::SetLabelText(const std::string& text) { Label1->SetCaption(text); }

std::string TForm1::LabelText() const { return Label1->Caption(); }

void TForm1::SetFormCaption(const std::string& caption) { SetCaption(caption); }

void TForm1::SetDigitColor(gui::TColor color) { Label1->Font.SetColor(color); }

void TForm1::SetTimerEnabled(bool enabled) { Timer1->SetEnabled(enabled); }

void TForm1::SetTimerInterval(std::uint32_t milliseconds) { Timer1->SetInterval(milliseconds); }

void TForm1::RepaintForm() { Refresh(); }

gui::HWND TForm1::FormHandle() const { return Handle(); }

gui::HINSTANCE TForm1::ModuleInstance() const { return Application().Platform().ModuleInstance(); }

// The result is dropped here and in PlaySoundA: the countdown carries on even when nothing flashes
// or sounds.
void TForm1::FlashWindowEx(const gui::FlashRequest& request) { Application().FlashWindow(request); }

void TForm1::PlaySoundA(const gui::SoundRequest& request) { Application().PlaySound(request); }
