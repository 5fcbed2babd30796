#pragma once

#include <memory>
#include <string>

#include "gui/Component.h"
#include "gui/Font.h"
#include "gui/Peers.h"

namespace gui {

class TForm;

// Text drawn on its form, sized to the text. A click is a press and a release of the left
// button on the label; a double click gives one click on the first release, then one double
// click, and nothing for the second release.
class TLabel : public TComponent, private ControlEvents {
 public:
  explicit TLabel(TForm& owner);

  [[nodiscard]] const char* ClassName() const override { return "TLabel"; }
  void ApplyProperty(const FormDescriptionProperty& property) override;

  [[nodiscard]] const std::string& Caption() const { return caption; }
  void SetCaption(const std::string& text);
  // The label's own colour, or the form's while ParentColor is on.
  [[nodiscard]] TColor Color() const;
  void SetColor(TColor value);
  [[nodiscard]] const std::string& Hint() const { return hint; }
  void SetHint(const std::string& text);
  void SetShowHint(bool value);
  [[nodiscard]] TPoint Position() const { return position; }
  void SetPosition(TPoint topLeft);

  TFont Font;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  // Called by the form when its colour changes.
  void ParentColorChanged();
  // Called by the form for a press anywhere else: it ends the gesture this label was in.
  void PressedElsewhere(TMouseButton button);

 private:
  void MouseDown(TMouseButton button, bool doublePress) override;
  void MouseUp(TMouseButton button, bool onControl) override;
  void PushColor();

  TForm& form;
  std::unique_ptr<LabelPeer> peer;
  std::string caption;
  TColor color = clBtnFace;
  bool parentColor = true;
  std::string hint;
  bool showHint = false;
  TPoint position{};
  // A single press on the label waits for its release; nothing else outlives a gesture.
  bool clickPending = false;
};

}  // namespace gui
