/*
 * Keeps a label's text, colours, hint and position in step with its peer and turns mouse presses
 * into clicks. A click needs a left press and a release on the same label with no left press
 * elsewhere in between; clickPending carries that state from MouseDown to MouseUp.
 */
#include "gui/Label.h"

#include "gui/Form.h"
#include "gui/FormDescription.h"

namespace gui {

TLabel::TLabel(TForm& owner)
    : TComponent(&owner), form(owner), peer(owner.Peer().CreateLabel(*this)) {
  // Installed before any property is applied, so changes to the font reach the peer; the initial
  // font and colour are pushed by hand.
  Font.OnChange = [this] { peer->SetFont(Font.Spec()); };
  peer->SetFont(Font.Spec());
  PushColor();
}

void TLabel::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Caption") {
    SetCaption(property.AsString());
  } else if (name == "Left") {
    SetPosition({property.AsInt(), position.Y});
  } else if (name == "Top") {
    SetPosition({position.X, property.AsInt()});
  } else if (name == "Width" || name == "Height") {
    (void)property.AsInt();  // the label takes the size of its text
  } else if (name == "AutoSize") {
    if (!property.AsBool()) property.Fail("labels here always take the size of their text");
  } else if (name == "AlignWithMargins" || name == "ParentShowHint") {
    (void)property.AsBool();  // no margins to align to; ShowHint is always the label's own
  } else if (name == "Color") {
    SetColor(property.AsColor());
  } else if (name == "ParentColor") {
    parentColor = property.AsBool();
    PushColor();
  } else if (name == "ParentFont") {
    // Copies the form's font once, so later changes to it do not reach the label. False leaves the
    // font as it is.
    if (property.AsBool()) {
      Font.SetName(form.Font.Name());
      Font.SetHeight(form.Font.Height());
      Font.SetColor(form.Font.Color());
    }
  } else if (name == "Hint") {
    SetHint(property.AsString());
  } else if (name == "ShowHint") {
    SetShowHint(property.AsBool());
  } else if (name == "OnClick") {
    OnClick = property.AsNotifyEvent();
  } else if (name == "OnDblClick") {
    OnDblClick = property.AsNotifyEvent();
  } else if (!Font.ApplyProperty(property)) {
    TComponent::ApplyProperty(property);
  }
}

void TLabel::SetCaption(const std::string& text) {
  if (caption == text) return;
  caption = text;
  peer->SetText(caption);
}

TColor TLabel::Color() const { return parentColor ? form.Color() : color; }

void TLabel::SetColor(TColor value) {
  // An own colour ends the link to the form. ParentColor = True after it restores the link, so the
  // order of the two in the description matters.
  color = value;
  parentColor = false;
  PushColor();
}

void TLabel::ParentColorChanged() {
  if (parentColor) PushColor();
}

// The peer also learns whether the colour is inherited, so this must run when only parentColor
// changes.
void TLabel::PushColor() { peer->SetColor(Color(), parentColor); }

void TLabel::SetHint(const std::string& text) {
  hint = text;
  peer->SetHint(hint, showHint);
}

void TLabel::SetShowHint(bool value) {
  showHint = value;
  peer->SetHint(hint, showHint);
}

void TLabel::SetPosition(TPoint topLeft) {
  position = topLeft;
  peer->SetPosition(topLeft);
}

void TLabel::MouseDown(TMouseButton button, bool doublePress) {
  // Runs for every button, before the filter below, so that the other labels hear of the press.
  form.EndLabelGestures(button, this);
  if (button != TMouseButton::mbLeft) return;
  // A double press clears the pending click, so its release does not run OnClick a second time:
  // press, release, double press, release gives one OnClick and one OnDblClick.
  clickPending = !doublePress;
  if (doublePress && OnDblClick) OnDblClick(this);
}

void TLabel::PressedElsewhere(TMouseButton button) {
  if (button == TMouseButton::mbLeft) clickPending = false;
}

void TLabel::MouseUp(TMouseButton button, bool onControl) {
  if (button != TMouseButton::mbLeft) return;
  const bool click = clickPending && onControl;
  // Cleared even when the release is off the label, and before the handler runs, so one press
  // gives at most one click.
  clickPending = false;
  if (click && OnClick) OnClick(this);
}

}  // namespace gui
