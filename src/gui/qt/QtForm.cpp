#include "gui/qt/QtForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include "gui/qt/QtAccessible.h"
#include "gui/qt/QtColors.h"
#include "gui/qt/QtKeys.h"
#include "gui/qt/QtLabel.h"
#include "gui/qt/QtMenu.h"

namespace gui::qt {

FormWidget::FormWidget(FormEvents& formEvents) : events(formEvents) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  system = WindowSystem::For(*this,
                             {[this] { events.StayOnTopChanged(); }, [this] { ContentChanged(); }});
}

void FormWidget::SetTransparentKey(bool enabled, TColor key) {
  transparent = enabled;
  transparentKey = key;
  if (!transparent) System().SeeThroughOff();
  ContentChanged();
}

// See-through is asked again after the frame changes: a window manager that gives its frame the
// window's input shape may keep the one it made for the old frame until the shape changes.
void FormWidget::SetFlags(Qt::WindowFlags flags) {
  System().SetFlagsInPlace(flags, [this] { presses.WindowMoved(); });
  ContentChanged();
}

void FormWidget::ContentChanged() {
  if (!transparent || maskPending) return;
  maskPending = true;
  QTimer::singleShot(0, this, [this] { UpdateMask(); });
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (event->key() == Qt::Key_Menu || shiftF10) events.KeyboardContextPopup();
  if (const auto key = VirtualKey(event->key(), event->modifiers())) {
    events.KeyDown(*key, ShiftStateOf(event->modifiers()));
  }
  if (const auto character = TypedCharacter(*event)) events.KeyPress(*character);
}

void FormWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;  // the key is still held
  if (const auto key = VirtualKey(event->key(), event->modifiers())) {
    events.KeyUp(*key, ShiftStateOf(event->modifiers()));
  }
}

void FormWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) {
    events.KeyboardContextPopup();
  } else {
    events.ContextPopup({event->globalPos().x(), event->globalPos().y()});
  }
}

DoublePressRule::Kind FormWidget::Press(const QMouseEvent& press, TMouseButton button,
                                        bool platformDouble) {
  const QPoint at = press.globalPosition().toPoint();
  return presses.Press({button, press.timestamp(), {at.x(), at.y()}, platformDouble},
                       {static_cast<std::uint64_t>(QApplication::doubleClickInterval()),
                        QGuiApplication::styleHints()->mouseDoubleClickDistance()});
}

// A press on a label goes to the label's widget; this one is on the form around it.
void FormWidget::mousePressEvent(QMouseEvent* event) {
  if (const auto button = MouseButtonOf(event->button())) {
    Press(*event, *button, false);
    events.MouseDown(*button);
  }
  QWidget::mousePressEvent(event);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  events.Closed();
}

void FormWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  AccessibleFocusIn(*this);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ContentChanged();
}

bool FormWidget::focusNextPrevChild(bool /*next*/) { return false; }  // Tab is a key like others

void FormWidget::UpdateMask() {
  maskPending = false;
  if (!transparent) return;
  System().SeeThrough(ToQColor(transparentKey, palette()).rgb());
}

QtFormPeer::QtFormPeer(FormEvents& events) : widget(std::make_unique<FormWidget>(events)) {
  widget->setAttribute(Qt::WA_QuitOnClose, false);  // the application decides when to quit
}

QtFormPeer::~QtFormPeer() = default;

std::unique_ptr<LabelPeer> QtFormPeer::CreateLabel(ControlEvents& events) {
  return std::make_unique<QtLabelPeer>(*widget, events);
}

std::unique_ptr<PopupMenuPeer> QtFormPeer::CreatePopupMenu(MenuEvents& events) {
  return std::make_unique<QtPopupMenuPeer>(*widget, events);
}

void QtFormPeer::SetCaption(const std::string& caption) {
  widget->setWindowTitle(
      QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
}

void QtFormPeer::SetClientSize(TSize size) { widget->resize(size.Width, size.Height); }

void QtFormPeer::SetColor(TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color, QGuiApplication::palette()));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  widget->ContentChanged();
}

void QtFormPeer::SetBorderStyle(TFormBorderStyle style) {
  borderStyle = style;
  ApplyWindowFlags();
}

void QtFormPeer::SetFormStyle(TFormStyle style) {
  formStyle = style;
  ApplyWindowFlags();
}

void QtFormPeer::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  if (borderStyle == TFormBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
  if (formStyle == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  QWindow* window = widget->windowHandle();
  if (window == nullptr || !widget->isVisible()) {
    widget->setWindowFlags(flags);
    return;
  }
  // Changing the flags of the shown window in place keeps it mapped; the client area is put
  // back where it was, so the digits do not jump when the frame comes or goes. A maximized
  // window stays as the window manager placed it: a move would take it out of that state.
  widget->SetFlags(flags);
}

void QtFormPeer::SetTransparentColor(bool enabled, TColor key) {
  widget->SetTransparentKey(enabled, key);
}

void QtFormPeer::SetVisible(bool visible) {
  widget->setVisible(visible);
  if (visible) {
    widget->activateWindow();
    widget->setFocus();
  }
}

void QtFormPeer::Repaint() { widget->repaint(); }

TWindowState QtFormPeer::WindowState() const {
  if (widget->isMaximized()) return TWindowState::wsMaximized;
  if (widget->isMinimized()) return TWindowState::wsMinimized;
  return TWindowState::wsNormal;
}

HWND QtFormPeer::Handle() const { return widget.get(); }

TPoint QtFormPeer::ClientToScreen(TPoint client) const {
  const QPoint at = widget->mapToGlobal(QPoint(client.X, client.Y));
  return {at.x(), at.y()};
}

bool QtFormPeer::CanStayOnTop() const { return widget->System().KeepsAbove(); }

// The window system has no count or interval: the window asks until it is stopped (or, on
// most desktops, until the user comes to it).
bool QtFormPeer::Flash(Attention what, const FlashRequest& /*asMade*/) {
  widget->System().DemandAttention(what == Attention::Ask);
  AccessibleAttention(*widget, what == Attention::Ask);
  return true;
}

}  // namespace gui::qt
