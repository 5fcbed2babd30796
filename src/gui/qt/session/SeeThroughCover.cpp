#include "gui/qt/session/SeeThroughCover.h"
#include "gui/qt/QtFindHelper.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "gui/qt/session/WindowSystem.h"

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

}  // namespace

void PrepareAlpha(QWidget& window) {
  window.setAttribute(Qt::WA_TranslucentBackground);
  new WindowBackground(window);  // owned by the window
}

QImage CoverKeyPixels(QWidget& window, QRgb key) {
  auto* cover = FindHelper<SeeThroughCover>(window);
  if (cover == nullptr) cover = new SeeThroughCover(window);  // owned by the window
  key |= 0xFF000000U;
  QImage below = cover->RenderBelow(window);
  QImage picture = below.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < picture.height(); ++row) {
    auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(row));
    for (int column = 0; column < picture.width(); ++column) {
      if ((pixels[column] | 0xFF000000U) == key) pixels[column] = 0;
    }
  }
  cover->Show(std::move(picture));
  return below;
}

void RemoveKeyCover(QWidget& window) {
  if (auto* cover = FindHelper<SeeThroughCover>(window)) cover->hide();
}

}  // namespace gui::qt
