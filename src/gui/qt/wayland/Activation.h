#pragma once

#include <QObject>
#include <QWidget>

#include "gui/qt/wayland/WaylandGlobals.h"

namespace gui::qt {

// Asks the compositor to activate a native Wayland window through xdg-activation: a token made
// for the window's own surface, then the request with it. A compositor that does not hand the
// focus to a window that asks unprompted marks it as wanting attention instead (sway's urgent
// state, KWin's demands-attention). Owned by the window's window system.
class Activation : public QObject {
 public:
  Activation(QWidget& window, Owned<xdg_activation_v1> global);
  ~Activation() override = default;
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;
  Activation(Activation&&) = delete;
  Activation& operator=(Activation&&) = delete;

  // Returns false where the window has no surface to ask for.
  bool Request();

 private:
  static void Done(void* data, xdg_activation_token_v1* token, const char* name);

  QWidget& window;
  Owned<xdg_activation_v1> activation;
  Owned<xdg_activation_token_v1> pending{nullptr, &xdg_activation_token_v1_destroy};
};

}  // namespace gui::qt
