#include "gui/qt/QtLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "gui/qt/QtAccessible.h"
#include "gui/qt/QtColors.h"
#include "gui/qt/QtForm.h"
#include "gui/qt/QtKeys.h"

namespace gui::qt {

LabelWidget::LabelWidget(FormWidget& form, ControlEvents& controlEvents)
    : QLabel(&form), owner(form), events(controlEvents) {
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setContentsMargins(0, 0, 0, 0);
  show();
}

void LabelWidget::Changed() {
  adjustSize();
  owner.ContentChanged();
}

// The first click of a double click on the digits changes the frame at once, and the window
// system then moves the client area under the pointer (a compositor that keeps the frame's
// corner, or the move that is undone): Qt takes that for a pointer moved away and reports the
// second press as a new click. It makes a double click here all the same, by its time: the
// digits were where it landed.
bool LabelWidget::SecondPressAfterFlagChange(const QMouseEvent& press) const {
  // On X11 without a Wayland compositor around, the window manager leaves the client area
  // where it was and Qt's own double click holds; there two quick clicks at two places stay
  // two clicks.
  static const bool windowMovesOnFrameChange =
      QGuiApplication::platformName() != QLatin1String("xcb") ||
      qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
  return windowMovesOnFrameChange && !lastWasDouble && press.button() == lastButton &&
         owner.FlagChanges() != flagChangesAtLastPress &&
         press.timestamp() - lastPressTime <
             static_cast<quint64>(QApplication::doubleClickInterval());
}

void LabelWidget::RememberPress(const QMouseEvent& press, bool doublePress) {
  lastButton = press.button();
  lastPressTime = press.timestamp();
  flagChangesAtLastPress = owner.FlagChanges();
  lastWasDouble = doublePress;
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
  const bool doublePress = SecondPressAfterFlagChange(*event);
  RememberPress(*event, doublePress);
  if (const auto button = MouseButtonOf(event->button())) events.MouseDown(*button, doublePress);
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  RememberPress(*event, true);
  if (const auto button = MouseButtonOf(event->button())) events.MouseDown(*button, true);
}

// The release comes here wherever it is, as the press was here.
void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (const auto button = MouseButtonOf(event->button())) {
    events.MouseUp(*button, rect().contains(event->position().toPoint()));
  }
}

QtLabelPeer::QtLabelPeer(FormWidget& form, ControlEvents& events)
    : label(std::make_unique<LabelWidget>(form, events)) {}

void QtLabelPeer::SetText(const std::string& text) {
  label->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  label->Changed();
  AccessibleTextChanged(*label);
}

void QtLabelPeer::SetFont(const FontSpec& spec) {
  QFont font(QString::fromStdString(spec.Name));
  font.setStyleHint(QFont::SansSerif);
  // A negative height is the characters' own height, which is what a pixel size means here.
  font.setPixelSize(std::max(1, spec.Height < 0 ? -spec.Height : spec.Height * 4 / 5));
  label->setFont(font);
  fontColor = spec.Color;
  ApplyPalette();
  label->Changed();
}

void QtLabelPeer::SetColor(TColor color, bool parentColor) {
  background = color;
  ownBackground = !parentColor;
  label->setAutoFillBackground(ownBackground);
  ApplyPalette();
  label->Changed();
}

void QtLabelPeer::SetPosition(TPoint topLeft) {
  label->move(topLeft.X, topLeft.Y);
  label->Changed();
}

void QtLabelPeer::SetHint(const std::string& hint, bool showHint) {
  QString text = QString::fromLatin1(hint.data(), static_cast<qsizetype>(hint.size()));
  text.replace(QChar('\r'), QChar('\n'));
  label->setToolTip(showHint ? text : QString());
}

void QtLabelPeer::ApplyPalette() {
  QPalette palette = label->palette();
  const QPalette system = QGuiApplication::palette();
  palette.setColor(QPalette::WindowText, ToQColor(fontColor, system));
  if (ownBackground) palette.setColor(QPalette::Window, ToQColor(background, system));
  label->setPalette(palette);
}

}  // namespace gui::qt
