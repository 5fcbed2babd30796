#pragma once

#include <QLabel>
#include <memory>
#include <optional>

#include "gui/Peers.h"

namespace gui::qt {

class FormWidget;

// A label's widget: it never takes the keyboard and reports the mouse to its component.
class LabelWidget : public QLabel {
 public:
  LabelWidget(FormWidget& form, ControlEvents& controlEvents);
  // Text, font or position changed: fit the text and let the form follow what it shows.
  void Changed();
  // A press on the form away from the label.
  void PressedElsewhere(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A press that makes a double click with the one before, by time alone, where the window's
  // flags changed in between.
  [[nodiscard]] bool SecondPressAfterFlagChange(const QMouseEvent& press) const;
  void RememberPress(const QMouseEvent& press, bool doublePress);

  FormWidget& owner;
  ControlEvents& events;
  Qt::MouseButton lastButton = Qt::NoButton;
  quint64 lastPressTime = 0;
  int flagChangesAtLastPress = 0;
  bool lastWasDouble = false;
};

class QtLabelPeer : public LabelPeer {
 public:
  QtLabelPeer(FormWidget& form, ControlEvents& events);

  void SetText(const std::string& text) override;
  void SetFont(const FontSpec& spec) override;
  void SetColor(TColor color, bool parentColor) override;
  void SetPosition(TPoint topLeft) override;
  void SetHint(const std::string& hint, bool showHint) override;
  [[nodiscard]] TSize Size() const override;

 private:
  void ApplyPalette();

  std::unique_ptr<LabelWidget> label;
  TColor fontColor = clWindowText;
  TColor background = clBtnFace;
  bool ownBackground = false;
};

}  // namespace gui::qt
