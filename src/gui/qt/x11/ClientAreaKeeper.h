#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <initializer_list>

class QWindow;

namespace gui::qt {

// What the keeper does with one place and size the window manager reports after a frame change.
enum class KeeperStep {
  Keep,     // where it was wanted: nothing to do
  PutBack,  // off by the frame, in place or size: the frame change's doing, undone
  Leave,    // off by anything else: the user's or the window manager's own, it stands
};

// Judges a reported rectangle against the wanted client area. Window managers answer a frame
// change with the client area moved by the frame's corner, resized by the frame's size, or
// both, in one event or two, in either order (mutter sends the resize first now and then).
KeeperStep JudgeClientArea(QRect wanted, QRect now, std::initializer_list<QMargins> frames,
                           bool normalState);

// Some window managers (mutter) keep the frame's outer rectangle when the frame comes or goes,
// which moves or resizes the client area by the frame's size. Whatever order those answers
// come in, each is undone until the window settles, so that the digits stay where they are on
// screen. A move or resize that the frame does not explain (a drag, a resize, a maximize) is
// the user's or the window manager's own: it stands, and the keeper stops. Where the window
// manager leaves the client area alone (openbox, KWin), nothing comes and the keeper stops after
// a while, having done nothing.
class ClientAreaKeeper : public QObject {
 public:
  // moved: called once, when the client area is first seen away from its place.
  ClientAreaKeeper(QWindow& window, QRect clientArea, QMargins lastFrame,
                   std::function<void()> moved);
  ~ClientAreaKeeper() override;
  ClientAreaKeeper(const ClientAreaKeeper&) = delete;
  ClientAreaKeeper& operator=(const ClientAreaKeeper&) = delete;
  ClientAreaKeeper(ClientAreaKeeper&&) = delete;
  ClientAreaKeeper& operator=(ClientAreaKeeper&&) = delete;

  // Whether it still keeps the client area where it was wanted.
  [[nodiscard]] bool Keeping() const { return !leaving; }
  [[nodiscard]] QRect Wanted() const { return wanted; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Leave();

  QPointer<QWindow> handle;
  QRect wanted;
  QMargins frame;
  std::function<void()> onMoved;
  QTimer settle;
  bool leaving = false;
};

}  // namespace gui::qt
