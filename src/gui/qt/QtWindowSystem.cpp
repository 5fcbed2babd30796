#include "gui/qt/QtWindowSystem.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "gui/qt/QtWaylandWindowSystem.h"
#include "gui/qt/QtX11WindowSystem.h"

namespace gui::qt {
namespace {

// For platforms that show no windows (offscreen): nothing to ask of anyone.
class NoWindowSystem : public WindowSystem {
 public:
  void Prepare(QWidget& /*window*/) override {}
  void DemandAttention(QWidget& /*window*/, bool /*enabled*/) override {}
  void SeeThrough(QWidget& /*window*/, QRgb /*key*/) override {}
  void SeeThroughOff(QWidget& /*window*/) override {}
  void SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags) override {
    window.windowHandle()->setFlags(flags);
  }
};

// The flags a window takes when its timer runs out; found again by its object name, as the
// class has no meta-object information of its own.
class PendingFlags : public QObject {
 public:
  static constexpr const char* Name = "PendingFlags";

  PendingFlags(QWidget& window, WindowSystem& system) : QObject(&window) {
    setObjectName(Name);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this,
            [this, &window, &system] { system.SetFlagsInPlace(window, flags); });
  }

  void Set(Qt::WindowFlags wanted) {
    flags = wanted;
    if (!timer.isActive()) timer.start(QApplication::doubleClickInterval());
  }

 private:
  QTimer timer;
  Qt::WindowFlags flags;
};

}  // namespace

void WindowSystem::SetFlagsAfterClicks(QWidget& window, Qt::WindowFlags flags) {
  auto* pending = dynamic_cast<PendingFlags*>(
      window.findChild<QObject*>(PendingFlags::Name, Qt::FindDirectChildrenOnly));
  if (pending == nullptr) pending = new PendingFlags(window, *this);  // owned by the window
  pending->Set(flags);
}

WindowSystem& WindowSystem::Current() {
  static X11WindowSystem x11;
  static WaylandWindowSystem wayland;
  static NoWindowSystem none;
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
