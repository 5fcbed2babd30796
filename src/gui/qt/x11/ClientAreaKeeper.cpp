/*
 * Holds a window at a wanted client rectangle after a frame change by filtering its move and
 * resize events. Each event is judged against the frame's margins: a difference they explain is
 * undone, and another one ends the keeping for good. One single-shot timer, started at
 * construction and restarted by events, ends it once they stop coming.
 */
#include "gui/qt/x11/ClientAreaKeeper.h"

#include <QEvent>
#include <QWindow>
#include <chrono>
#include <utility>

namespace gui::qt {
namespace {

// How long the window manager may take to answer a frame change, and how long the window must
// stay still after an answer to count as settled.
constexpr auto FirstAnswer = std::chrono::seconds(2);
constexpr auto Settled = std::chrono::milliseconds(600);

}  // namespace

KeeperStep JudgeClientArea(QRect wanted, QRect now, std::initializer_list<QMargins> frames,
                           bool normalState) {
  if (now == wanted) return KeeperStep::Keep;
  if (!normalState) return KeeperStep::Leave;
  const QPoint corner = now.topLeft() - wanted.topLeft();
  const QSize size = now.size() - wanted.size();
  // With margins of 5 left, 30 top, 5 right and 5 bottom, a wanted 300x200 at (100,100) reported
  // as 290x165 at (105,130) differs by (5,30) and (-10,-35). Both match this frame, so it is put
  // back.
  for (const QMargins& margins : frames) {
    if (margins.isNull()) continue;
    const QPoint frameCorner(margins.left(), margins.top());
    const QSize frameSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const bool cornerByFrame = corner.isNull() || corner == frameCorner || corner == -frameCorner;
    const bool sizeByFrame = size.isNull() || size == frameSize ||
                             size == QSize(-frameSize.width(), -frameSize.height());
    if (cornerByFrame && sizeByFrame) return KeeperStep::PutBack;
  }
  return KeeperStep::Leave;
}

ClientAreaKeeper::ClientAreaKeeper(QWindow& window, QRect clientArea, QMargins lastFrame,
                                   std::function<void()> moved)
    : handle(&window), wanted(clientArea), frame(lastFrame), onMoved(std::move(moved)) {
  window.installEventFilter(this);
  settle.setSingleShot(true);
  connect(&settle, &QTimer::timeout, this, [this] { Leave(); });
  settle.start(FirstAnswer);
}

ClientAreaKeeper::~ClientAreaKeeper() {
  if (handle) handle->removeEventFilter(this);
}

bool ClientAreaKeeper::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (leaving || !handle || (event->type() != QEvent::Move && event->type() != QEvent::Resize)) {
    return false;
  }
  const QRect now = handle->geometry();
  // The callback is emptied before it runs, so an event arriving during the call cannot run it
  // twice. A resize alone does not use it up.
  if (now.topLeft() != wanted.topLeft() && onMoved) std::exchange(onMoved, nullptr)();
  switch (JudgeClientArea(wanted, now, {frame, handle->frameMargins()},
                          handle->windowState() == Qt::WindowNoState)) {
    case KeeperStep::Keep: break;
    case KeeperStep::PutBack:
      // Deferred to the event loop so that the geometry is not set from inside the event reporting
      // it. Leaving is tested again because a later event may have ended the keeping by then.
      QTimer::singleShot(0, this, [this] {
        if (!leaving && handle) handle->setGeometry(wanted);
      });
      break;
    case KeeperStep::Leave: Leave(); return false;
  }
  // Replaces whatever remains of the first two seconds or of an earlier 600 ms wait.
  settle.start(Settled);
  return false;
}

void ClientAreaKeeper::Leave() {
  leaving = true;
  settle.stop();
  if (handle) handle->removeEventFilter(this);
}

}  // namespace gui::qt
