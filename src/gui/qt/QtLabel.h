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

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Reports a press, a double click's second press or not.
  void Pressed(const QMouseEvent& press, bool platformDouble);

  FormWidget& owner;
  ControlEvents& events;
  // The text is fitted once the window shows: while the form is being made, its font changes a
  // property at a time, and measuring each passing font costs a font look-up apiece.
  bool fitPending = true;
};

class QtLabelPeer : public LabelPeer {
 public:
  QtLabelPeer(FormWidget& form, ControlEvents& events);

  void SetText(const std::string& text) override;
  void SetFont(const FontSpec& spec) override;
  void SetColor(TColor color, bool parentColor) override;
  void SetPosition(TPoint topLeft) override;
  void SetHint(const std::string& hint, bool showHint) override;

 private:
  void ApplyPalette();

  std::unique_ptr<LabelWidget> label;
  TColor fontColor = clWindowText;
  TColor background = clBtnFace;
  bool ownBackground = false;
};

}  // namespace gui::qt
