#include "gui/qt/QtLabel.h"

#include <QGuiApplication>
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
  // Sized here, so that showing it does not measure the text in the toolkit's default font,
  // which it never shows; it is fitted to its own font when the window shows.
  resize(0, 0);
  show();
}

void LabelWidget::Changed() {
  if (isVisible()) {
    adjustSize();
  } else {
    fitPending = true;
  }
  owner.ContentChanged();
}

// Comes before the window is mapped, so the first frame already has the fitted text.
void LabelWidget::showEvent(QShowEvent* event) {
  if (fitPending) {
    fitPending = false;
    adjustSize();
  }
  QLabel::showEvent(event);
}

// The first click of a double click on the digits changes the frame at once, and the window
// system may then move the client area under the pointer (a compositor that keeps the frame's
// corner, or the move that is undone): Qt takes that for a pointer moved away and reports the
// second press as a new click. The form's rule makes it a double click all the same.
void LabelWidget::Pressed(const QMouseEvent& press, bool platformDouble) {
  const auto button = MouseButtonOf(press.button());
  if (!button) return;
  const auto kind = owner.Press(press, *button, platformDouble);
  if (kind != DoublePressRule::Kind::Reported) {
    events.MouseDown(*button, kind == DoublePressRule::Kind::Double);
  }
}

void LabelWidget::mousePressEvent(QMouseEvent* event) { Pressed(*event, false); }

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) { Pressed(*event, true); }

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
