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
  void Prepare(QWidget& /*window*/) override {}
  void DemandAttention(QWidget& /*window*/, bool /*enabled*/) override {}
  void SeeThrough(QWidget& /*window*/, QRgb /*key*/) override {}
  void SeeThroughOff(QWidget& /*window*/) override {}
  void SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags,
                       const std::function<void()>& /*moved*/) override {
    window.windowHandle()->setFlags(flags);
  }
  bool KeepsAbove(QWidget& /*window*/) override { return true; }
};

WindowSystem* standInSystem = nullptr;

}  // namespace

void WindowSystem::Replace(WindowSystem* standIn) { standInSystem = standIn; }

WindowSystem& WindowSystem::Current() {
  static X11WindowSystem x11;
  static WaylandWindowSystem wayland;
  static NoWindowSystem none;
  if (standInSystem != nullptr) return *standInSystem;
  const QString platform = QGuiApplication::platformName();
  if (platform == "xcb") return x11;
  if (platform.startsWith("wayland")) return wayland;
  return none;
}

QImage RenderInDevicePixels(QWidget& window) {
  const qreal ratio = window.devicePixelRatioF();
  QImage image(window.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  window.render(&image, QPoint(), QRegion(window.rect()),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

}  // namespace gui::qt
