#include "gui/qt/QtWaylandWindowSystem.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace gui::qt {
namespace {

// Lies over the whole form and paints the see-through picture over what the form and its
// labels painted, replacing it pixel for pixel; clicks go to the widgets below it.
class SeeThroughCover : public QWidget {
 public:
  static constexpr const char* Name = "SeeThroughCover";

  explicit SeeThroughCover(QWidget& window) : QWidget(&window) {
    setObjectName(Name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  // The picture of what lies below, without this cover's own picture in it.
  QImage RenderBelow(QWidget& window) {
    capturing = true;
    QImage below = RenderInDevicePixels(window);
    capturing = false;
    return below;
  }

  void Show(QImage picture) {
    image = std::move(picture);
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (capturing) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(), image);
  }

 private:
  QImage image;
  bool capturing = false;
};

// A window with an alpha channel leaves its own background unpainted; this paints it in the
// window's colour before the window paints itself.
class WindowBackground : public QObject {
 public:
  explicit WindowBackground(QWidget& window) : QObject(&window), owner(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (const auto* paint = dynamic_cast<QPaintEvent*>(event)) {
      QPainter(&owner).fillRect(paint->rect(), owner.palette().window());
    }
    return false;
  }

 private:
  QWidget& owner;
};

// Each helper carries its class's name as its object name, so that it is found again without
// Qt's meta-object information, which qobject_cast needs.
template <typename Helper>
Helper* FindChild(QObject& window) {
  return dynamic_cast<Helper*>(
      window.findChild<QObject*>(Helper::Name, Qt::FindDirectChildrenOnly));
}

}  // namespace

// A window with an alpha channel can leave pixels out; it must have one before it is created.
void WaylandWindowSystem::Prepare(QWidget& window) {
  window.setAttribute(Qt::WA_TranslucentBackground);
  new WindowBackground(window);  // owned by the window
}

// Activation goes to the compositor as an xdg-activation request where it offers that
// protocol; a compositor that does not let the window take the focus (mutter, KWin) marks it as
// asking for attention instead. Qt's own alert is for Qt versions whose Wayland plugin has one.
void WaylandWindowSystem::DemandAttention(QWidget& window, bool enabled) {
  if (!enabled) return;
  QApplication::alert(&window);
  if (!window.isActiveWindow()) window.activateWindow();
}

void WaylandWindowSystem::SeeThrough(QWidget& window, QRgb key) {
  auto* cover = FindChild<SeeThroughCover>(window);
  if (cover == nullptr) cover = new SeeThroughCover(window);  // owned by the window
  key |= 0xFF000000U;
  QImage picture = cover->RenderBelow(window).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const qreal ratio = picture.devicePixelRatio();
  // Where clicks land: every logical pixel that shows any device pixel.
  QImage hits(window.size(), QImage::Format_Mono);
  hits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // 1 is a bitmap's color1, set
  hits.fill(0);
  for (int row = 0; row < picture.height(); ++row) {
    auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(row));
    const int logicalRow = std::min(hits.height() - 1, static_cast<int>(row / ratio));
    for (int column = 0; column < picture.width(); ++column) {
      if ((pixels[column] | 0xFF000000U) == key) {
        pixels[column] = 0;
      } else {
        hits.setPixel(std::min(hits.width() - 1, static_cast<int>(column / ratio)), logicalRow, 1);
      }
    }
  }
  cover->Show(std::move(picture));
  if (QWindow* handle = window.windowHandle()) {
    handle->setMask(QRegion(QBitmap::fromImage(hits)));
  }
}

void WaylandWindowSystem::SeeThroughOff(QWidget& window) {
  if (auto* cover = FindChild<SeeThroughCover>(window)) cover->hide();
  if (QWindow* handle = window.windowHandle()) handle->setMask(QRegion());
}

// A Wayland client cannot place itself: the compositor keeps the window's corner where it is,
// so the client area moves by the drawn frame's size when the frame comes or goes. Qt's Wayland
// plugin chooses the drawn frame by the flags the window had before a change, so the frame
// follows only a second change: the first one adds a flag that Wayland ignores.
void WaylandWindowSystem::SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags) {
  QWindow* handle = window.windowHandle();
  handle->setFlags(flags | Qt::WindowFullscreenButtonHint);
  handle->setFlags(flags);
  // The plugin makes a new buffer for the frame's new size once the event loop runs again; the
  // whole window is drawn into it then, the labels with their own background too.
  QTimer::singleShot(0, &window, [&window] {
    window.update();
    for (QWidget* child : window.findChildren<QWidget*>()) child->update();
  });
}

// xdg-shell gives a window no way to ask to stay above others, and no compositor keeps one
// there unasked.
bool WaylandWindowSystem::KeepsAbove(QWidget& /*window*/) { return false; }

}  // namespace gui::qt
