#include "gui/qt/session/SeeThroughCover.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "gui/qt/session/WindowSystem.h"

namespace gui::qt {

// Lies over the whole form and paints the see-through picture over what the form and its
// labels painted, replacing it pixel for pixel; clicks go to the widgets below it.
class SeeThroughCover::Picture : public QWidget {
 public:
  explicit Picture(QWidget& window) : QWidget(&window) {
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
class SeeThroughCover::Background : public QObject {
 public:
  explicit Background(QWidget& window) : owner(window) { window.installEventFilter(this); }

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

SeeThroughCover::SeeThroughCover(QWidget& owner)
    : window(owner), background(std::make_unique<Background>(owner)) {
  owner.setAttribute(Qt::WA_TranslucentBackground);
}

SeeThroughCover::~SeeThroughCover() = default;

QImage SeeThroughCover::Cover(QRgb key) {
  if (!picture) picture = std::make_unique<Picture>(window);
  key |= 0xFF000000U;
  QImage below = picture->RenderBelow(window);
  QImage covered = below.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < covered.height(); ++row) {
    auto* pixels = reinterpret_cast<QRgb*>(covered.scanLine(row));
    for (int column = 0; column < covered.width(); ++column) {
      if ((pixels[column] | 0xFF000000U) == key) pixels[column] = 0;
    }
  }
  picture->Show(std::move(covered));
  return below;
}

void SeeThroughCover::Remove() {
  if (picture) picture->hide();
}

}  // namespace gui::qt
