/*
 * Lists the compositor's globals once and binds the two kinds the clock wants. The registry works
 * on a private queue, so the round trip dispatches none of the toolkit's events. The bound objects
 * start on that queue too and must leave it before it is destroyed on return.
 */
#include "gui/qt/wayland/WaylandGlobals.h"

#include <cstring>

namespace gui::qt {
namespace {

template <typename Proxy>
void Bind(Owned<Proxy>& target, wl_registry* registry, std::uint32_t name,
          const wl_interface& interface) {
  // The first announcement of an interface wins; a second one would otherwise replace and destroy
  // the object already bound.
  if (target) return;
  target.reset(static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, 1)));
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t /*version*/) {
  auto& globals = *static_cast<WaylandGlobals*>(data);
  if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
    Bind(globals.decorations, registry, name, zxdg_decoration_manager_v1_interface);
  } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
    Bind(globals.activation, registry, name, xdg_activation_v1_interface);
  }
}

void GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener RegistryListener{&Global, &GlobalRemoved};

void ToDefaultQueue(void* proxy) {
  if (proxy != nullptr) wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
}

}  // namespace

WaylandGlobals BindGlobals(wl_display& display) {
  WaylandGlobals globals;
  // Declared before the wrapper and the registry so that it is destroyed after them.
  const Owned<wl_event_queue> queue(wl_display_create_queue(&display), &wl_event_queue_destroy);
  if (!queue) return globals;
  // A new proxy inherits its parent's queue, so the registry is made from a wrapper set to the
  // private queue, while the toolkit's display keeps its own.
  const Owned<wl_display> wrapper(static_cast<wl_display*>(wl_proxy_create_wrapper(&display)),
                                  [](wl_display* proxy) { wl_proxy_wrapper_destroy(proxy); });
  if (!wrapper) return globals;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue.get());
  const Owned<wl_registry> registry(wl_display_get_registry(wrapper.get()), &wl_registry_destroy);
  if (!registry) return globals;
  wl_registry_add_listener(registry.get(), &RegistryListener, &globals);
  // Once this succeeds the listener has run for the globals announced so far; on failure both
  // members come back null.
  if (wl_display_roundtrip_queue(&display, queue.get()) < 0) return WaylandGlobals{};
  ToDefaultQueue(globals.decorations.get());
  ToDefaultQueue(globals.activation.get());
  return globals;
}

}  // namespace gui::qt
