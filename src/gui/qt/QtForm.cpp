#include "gui/qt/QtForm.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "gui/qt/QtColors.h"
#include "gui/qt/QtKeys.h"
#include "gui/qt/X11State.h"

namespace gui::qt {

// The form's top-level window. It takes the keyboard (the labels never do), opens the context
// menu from anywhere, and keeps the see-through mask in step with what it shows.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(FormEvents& formEvents) : events(formEvents) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }

  void SetTransparentKey(bool enabled, TColor key) {
    transparent = enabled;
    transparentKey = key;
    if (!transparent) ClearShape(*this);
    ContentChanged();
  }

  // Anything drawn has changed: the mask follows once the event loop is idle.
  void ContentChanged() {
    if (!transparent || maskPending) return;
    maskPending = true;
    QTimer::singleShot(0, this, [this] { UpdateMask(); });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (const auto key = VirtualKey(event->key(), event->modifiers())) {
      events.KeyDown(*key, ShiftStateOf(event->modifiers()));
    }
    if (const auto character = TypedCharacter(*event)) events.KeyPress(*character);
  }

  void keyReleaseEvent(QKeyEvent* event) override {
    if (event->isAutoRepeat()) return;  // the key is still held
    if (const auto key = VirtualKey(event->key(), event->modifiers())) {
      events.KeyUp(*key, ShiftStateOf(event->modifiers()));
    }
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    events.ContextPopup({event->globalPos().x(), event->globalPos().y()});
  }

  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    events.Closed();
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    ContentChanged();
  }

  bool focusNextPrevChild(bool /*next*/) override { return false; }  // Tab is a key like others

 private:
  // Renders the window at the screen's full resolution and shapes it to every pixel that is
  // not the key colour, so the see-through parts follow the digits exactly at any scale.
  void UpdateMask() {
    maskPending = false;
    if (!transparent) return;
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    render(&image, QPoint(), QRegion(rect()), DrawWindowBackground | DrawChildren);
    const QRgb key = ToQColor(transparentKey, palette()).rgb() | 0xFF000000U;
    std::vector<ShapeRun> shown;
    for (int row = 0; row < image.height(); ++row) {
      const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
      int column = 0;
      while (column < image.width()) {
        while (column < image.width() && (pixels[column] | 0xFF000000U) == key) ++column;
        const int first = column;
        while (column < image.width() && (pixels[column] | 0xFF000000U) != key) ++column;
        if (column > first) shown.push_back({first, row, column - first});
      }
    }
    SetShape(*this, shown);
  }

  FormEvents& events;
  bool transparent = false;
  TColor transparentKey = clBlack;
  bool maskPending = false;
};

namespace {

class LabelWidget : public QLabel {
 public:
  LabelWidget(FormWidget& form, ControlEvents& controlEvents)
      : QLabel(&form), owner(form), events(controlEvents) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    show();
  }

  void Changed() {
    adjustSize();
    owner.ContentChanged();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (const auto button = ButtonOf(event->button())) events.MouseDown(*button, false);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (const auto button = ButtonOf(event->button())) events.MouseDown(*button, true);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (const auto button = ButtonOf(event->button())) events.MouseUp(*button);
  }

 private:
  static std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
      case Qt::LeftButton: return TMouseButton::mbLeft;
      case Qt::RightButton: return TMouseButton::mbRight;
      case Qt::MiddleButton: return TMouseButton::mbMiddle;
      default: return std::nullopt;
    }
  }

  FormWidget& owner;
  ControlEvents& events;
};

class QtLabelPeer : public LabelPeer {
 public:
  QtLabelPeer(FormWidget& form, ControlEvents& events)
      : label(std::make_unique<LabelWidget>(form, events)) {}

  void SetText(const std::string& text) override {
    label->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    label->Changed();
  }

  void SetFont(const FontSpec& spec) override {
    QFont font(QString::fromStdString(spec.Name));
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the characters' own height, which is what a pixel size means here.
    font.setPixelSize(std::max(1, spec.Height < 0 ? -spec.Height : spec.Height * 4 / 5));
    label->setFont(font);
    fontColor = spec.Color;
    ApplyPalette();
    label->Changed();
  }

  void SetColor(TColor color, bool parentColor) override {
    background = color;
    ownBackground = !parentColor;
    label->setAutoFillBackground(ownBackground);
    ApplyPalette();
    label->Changed();
  }

  void SetPosition(TPoint topLeft) override {
    label->move(topLeft.X, topLeft.Y);
    label->Changed();
  }

  void SetHint(const std::string& hint, bool showHint) override {
    QString text = QString::fromLatin1(hint.data(), static_cast<qsizetype>(hint.size()));
    text.replace(QChar('\r'), QChar('\n'));
    label->setToolTip(showHint ? text : QString());
  }

  [[nodiscard]] TSize Size() const override { return {label->width(), label->height()}; }

 private:
  void ApplyPalette() {
    QPalette palette = label->palette();
    const QPalette system = QGuiApplication::palette();
    palette.setColor(QPalette::WindowText, ToQColor(fontColor, system));
    if (ownBackground) palette.setColor(QPalette::Window, ToQColor(background, system));
    label->setPalette(palette);
  }

  std::unique_ptr<LabelWidget> label;
  TColor fontColor = clWindowText;
  TColor background = clBtnFace;
  bool ownBackground = false;
};

}  // namespace

QtFormPeer::QtFormPeer(FormEvents& events) : widget(std::make_unique<FormWidget>(events)) {
  widget->setAttribute(Qt::WA_QuitOnClose, false);  // the application decides when to quit
}

QtFormPeer::~QtFormPeer() = default;

QWidget& QtFormPeer::Widget() const { return *widget; }

std::unique_ptr<LabelPeer> QtFormPeer::CreateLabel(ControlEvents& events) {
  return std::make_unique<QtLabelPeer>(*widget, events);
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
  // back where it was, so the digits do not jump when the frame comes or goes.
  const QPoint clientTopLeft = window->position();
  window->setFlags(flags);
  window->setPosition(clientTopLeft);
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

}  // namespace gui::qt
