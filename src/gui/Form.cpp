/*
 * Holds the state of a top-level window and hands changes on to the platform peer that shows it.
 * ApplyProperty turns described properties into setter calls, and the setters store the value
 * before telling the peer. Events come back the other way through the private FormEvents methods,
 * which run the assigned handlers, open the popup menu or cancel clicks begun on labels.
 * Visibility and the popup menu's name are only remembered here, because LoadFrom uses them once
 * the components exist.
 */
#include "gui/Form.h"

#include <string_view>

#include "gui/Application.h"
#include "gui/Label.h"
#include "gui/Menus.h"

namespace gui {
namespace {

// AsEnum casts a name's index in its list straight to the enum, so each list must keep the order
// of the enumerators: fsStayOnTop is at index 1 and becomes the enumerator with value 1.
const std::vector<std::string_view> BorderStyleNames{"bsNone",   "bsSingle",     "bsSizeable",
                                                     "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const std::vector<std::string_view> FormStyleNames{"fsNormal", "fsStayOnTop"};
const std::vector<std::string_view> WindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
const std::vector<std::string_view> PositionNames{"poDesigned", "poDefault", "poDefaultPosOnly",
                                                  "poDefaultSizeOnly", "poScreenCenter"};

}  // namespace

// CreateForm receives the form while the members declared after peer are still unconstructed, so
// no event may be raised from inside that call.
TForm::TForm(TApplication& app)
    : TComponent(nullptr), application(app), peer(app.Platform().CreateForm(*this)) {}

// The components' windows live inside the form's, so they go first.
TForm::~TForm() { DestroyComponents(); }

void TForm::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Caption") {
    SetCaption(property.AsString());
  } else if (name == "ClientWidth") {
    // Width and height arrive as separate properties, so each keeps the other's current value:
    // ClientWidth = 698 on a new form gives the peer 698 by 0 until ClientHeight follows.
    SetClientSize({property.AsInt(), clientSize.Height});
  } else if (name == "ClientHeight") {
    SetClientSize({clientSize.Width, property.AsInt()});
  } else if (name == "Left" || name == "Top" || name == "TextHeight") {
    (void)property.AsInt();  // the system places the window; text height is Font's business
  } else if (name == "Color") {
    SetColor(property.AsColor());
  } else if (name == "Hint") {
    (void)property.AsString();  // the form shows no hint of its own; its label does
  } else if (name == "ShowHint") {
    (void)property.AsBool();
  } else if (name == "PopupMenu") {
    // The menu is a child object, and children are created after the form's properties, so only
    // its name can be kept now. The line is kept for the error LoadFrom throws if the name fits no
    // menu.
    pendingPopupMenu = property.AsIdentifier();
    pendingPopupMenuLine = property.Line();
  } else if (name == "BorderStyle") {
    SetBorderStyle(property.AsEnum<TFormBorderStyle>(BorderStyleNames));
  } else if (name == "FormStyle") {
    SetFormStyle(property.AsEnum<TFormStyle>(FormStyleNames));
  } else if (name == "WindowState") {
    if (property.AsEnum<TWindowState>(WindowStateNames) != TWindowState::wsNormal) {
      property.Fail("only a normal window state can be described");
    }
  } else if (name == "Position") {
    (void)property.AsEnum<TPosition>(PositionNames);  // the system places the window
  } else if (name == "TransparentColor") {
    SetTransparentColor(property.AsBool());
  } else if (name == "TransparentColorValue") {
    SetTransparentColorValue(property.AsColor());
  } else if (name == "Visible") {
    visible = property.AsBool();
  } else if (name == "PixelsPerInch") {
    // Described sizes and positions are passed on unscaled, so a description made for another
    // density is refused.
    if (property.AsInt() != TFont::DesignPixelsPerInch) property.Fail("PixelsPerInch must be 96");
  } else if (name == "OnCreate") {
    OnCreate = property.AsNotifyEvent();
  } else if (name == "OnKeyDown") {
    OnKeyDown = property.AsKeyEvent();
  } else if (name == "OnKeyUp") {
    OnKeyUp = property.AsKeyEvent();
  } else if (name == "OnKeyPress") {
    OnKeyPress = property.AsKeyPressEvent();
  } else if (!Font.ApplyProperty(property)) {
    // Font has the first go at names not handled above, and what it declines falls to the base
    // class.
    TComponent::ApplyProperty(property);
  }
}

void TForm::SetCaption(const std::string& text) {
  if (caption == text) return;
  caption = text;
  peer->SetCaption(caption);
}

void TForm::SetClientSize(TSize size) {
  clientSize = size;
  peer->SetClientSize(size);
}

void TForm::SetColor(TColor value) {
  color = value;
  peer->SetColor(value);
  // A label with ParentColor hands the form's colour to its own peer, so it has to push it again
  // after a change here.
  for (const auto& component : Components()) {
    if (auto* label = dynamic_cast<TLabel*>(component.get())) label->ParentColorChanged();
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (borderStyle == style) return;
  borderStyle = style;
  peer->SetBorderStyle(style);
}

bool TForm::CanStayOnTop() const { return peer->CanStayOnTop(); }

TFormStyle TForm::FormStyle() const {
  return formStyle == TFormStyle::fsStayOnTop && CanStayOnTop() ? TFormStyle::fsStayOnTop
                                                                : TFormStyle::fsNormal;
}

void TForm::StayOnTopChanged() { StayOnTopAvailabilityChanged(); }

void TForm::SetFormStyle(TFormStyle style) {
  // The downgrade comes before the comparison, so asking for fsStayOnTop on an fsNormal form that
  // cannot stay on top changes nothing and sends nothing.
  if (style == TFormStyle::fsStayOnTop && !CanStayOnTop()) style = TFormStyle::fsNormal;
  if (formStyle == style) return;
  formStyle = style;
  peer->SetFormStyle(style);
}

TWindowState TForm::WindowState() const { return peer->WindowState(); }

void TForm::SetTransparentColor(bool enabled) {
  if (transparentColor == enabled) return;
  transparentColor = enabled;
  peer->SetTransparentColor(transparentColor, transparentColorValue);
}

void TForm::SetTransparentColorValue(TColor key) {
  if (transparentColorValue == key) return;
  transparentColorValue = key;
  // While transparency is off the key is only stored. SetTransparentColor sends it along when
  // switched on, so the two properties may be described in either order.
  if (transparentColor) peer->SetTransparentColor(true, key);
}

HWND TForm::Handle() const { return peer->Handle(); }

void TForm::Refresh() { peer->Repaint(); }

void TForm::KeyDown(Word key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TForm::KeyUp(Word key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TForm::KeyPress(char key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TForm::ContextPopup(TPoint screen) {
  if (popupMenu != nullptr) popupMenu->Popup(screen);
}

// The keyboard's menu has no pointer to follow: it opens where the digits start, at the top
// left of the first label.
void TForm::KeyboardContextPopup() {
  // With no label on the form this stays at the client area's origin.
  TPoint at{};
  for (const auto& component : Components()) {
    if (const auto* label = dynamic_cast<const TLabel*>(component.get())) {
      at = label->Position();
      break;
    }
  }
  // Label positions are relative to the client area, whereas ContextPopup takes a screen point.
  ContextPopup(peer->ClientToScreen(at));
}

void TForm::MouseDown(TMouseButton button) { EndLabelGestures(button, nullptr); }

// A press on a label also comes through here, from TLabel::MouseDown with that label as the
// exception.
void TForm::EndLabelGestures(TMouseButton pressed, const TLabel* except) {
  for (const auto& component : Components()) {
    auto* label = dynamic_cast<TLabel*>(component.get());
    if (label != nullptr && label != except) label->PressedElsewhere(pressed);
  }
}

void TForm::Closed() {
  // Closing any other form leaves the application running.
  if (application.MainForm() == this) application.Terminate();
}

}  // namespace gui
