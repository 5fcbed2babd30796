#include "gui/qt/session/SessionRoute.h"

#include "gui/Exception.h"

namespace gui::qt {

std::string ChooseSessionPlatform(const SessionEnvironment& environment,
                                  const SessionQuestions& ask) {
  if (environment.platformChosen) return {};
  // A socket handed down is the parent's way of making the clock its Wayland client, and it can
  // be used only once: it is left to Qt unasked, and XWayland is not tried.
  if (!environment.waylandSocket.empty()) {
    if (ask.socketHandedDown()) return "wayland";
    throw Exception("no display: WAYLAND_SOCKET=" + environment.waylandSocket +
                    " is not an open socket handed down by the program that started the clock");
  }
  if (environment.waylandDisplay.empty()) return {};
  if (!ask.compositorAnswers()) {
    if (environment.x11Display) return "xcb";
    throw Exception("no display: no Wayland compositor answers at WAYLAND_DISPLAY=" +
                    environment.waylandDisplay + ", and DISPLAY is not set");
  }
  if (!environment.x11Display) return {};
  return ask.x11KeepsAbove() ? "xcb" : "";
}

}  // namespace gui::qt
