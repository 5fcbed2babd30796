#include "gui/qt/session/WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>

#include "gui/qt/wayland/WaylandWindowSystem.h"
#include "gui/qt/x11/X11WindowSystem.h"

namespace gui::qt {
namespace {

// For platforms that show no windows (offscreen): nothing to ask of anyone.
class NoWindowSystem : public WindowSystem {
 public:
  explicit NoWindowSystem(QWidget& window) : owner(window) {}

  void DemandAttention(bool /*enabled*/) override {}
  void SeeThrough(QRgb /*key*/) override {}
  void SeeThroughOff() override {}
  void SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& /*moved*/) override {
    // Set on the QWindow because QWidget::setWindowFlags would hide a shown window; the QWindow
    // must exist already.
    owner.windowHandle()->setFlags(flags);
  }
  bool KeepsAbove() override { return true; }

 private:
  QWidget& owner;
};

// Not owned: it must be reset to nullptr before the object it points to dies.
WindowSystem* standInSystem = nullptr;

}  // namespace

std::unique_ptr<WindowSystem> WindowSystem::For(QWidget& window, Followers followers) {
  const QString platform = QGuiApplication::platformName();
  // Only X11 takes the followers; on the other platforms they are dropped uncalled.
  if (platform == "xcb") return MakeX11WindowSystem(window, std::move(followers));
  if (platform.startsWith("wayland")) return MakeWaylandWindowSystem(window);
  return std::make_unique<NoWindowSystem>(window);
}

void WindowSystem::Replace(WindowSystem* standIn) { standInSystem = standIn; }

WindowSystem& WindowSystem::StandInOr(WindowSystem& own) {
  return standInSystem != nullptr ? *standInSystem : own;
}

QImage RenderInDevicePixels(QWidget& window) {
  const qreal ratio = window.devicePixelRatioF();
  // A 200 by 100 window at ratio 1.5 gets 300 by 150 pixels; the ratio then set on the image lets
  // widgets paint in logical units.
  QImage image(window.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  window.render(&image, QPoint(), QRegion(window.rect()),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

}  // namespace gui::qt
