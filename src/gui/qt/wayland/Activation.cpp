#include "gui/qt/wayland/Activation.h"

#include <QWindow>
#include <utility>

namespace gui::qt {

Activation::Activation(QWidget& owner, Owned<xdg_activation_v1> global)
    : window(owner), activation(std::move(global)) {}

bool Activation::Request() {
  QWindow* handle = window.windowHandle();
  wl_surface* surface = handle != nullptr ? SurfaceOf(*handle) : nullptr;
  if (surface == nullptr) return false;
  // No input serial goes with it: the request comes from the countdown, not from the user, so
  // the compositor knows it as one that may not take the focus from another window.
  pending.reset(xdg_activation_v1_get_activation_token(activation.get()));
  if (!pending) return false;
  static constexpr xdg_activation_token_v1_listener listener{&Activation::Done};
  xdg_activation_token_v1_add_listener(pending.get(), &listener, this);
  xdg_activation_token_v1_set_surface(pending.get(), surface);
  xdg_activation_token_v1_commit(pending.get());
  return true;
}

// Called while the toolkit delivers the compositor's events, with the window still shown.
void Activation::Done(void* data, xdg_activation_token_v1* /*token*/, const char* name) {
  auto& self = *static_cast<Activation*>(data);
  QWindow* handle = self.window.windowHandle();
  wl_surface* surface = handle != nullptr ? SurfaceOf(*handle) : nullptr;
  if (surface != nullptr) xdg_activation_v1_activate(self.activation.get(), name, surface);
  self.pending.reset();
}

}  // namespace gui::qt
