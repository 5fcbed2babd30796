#pragma once

#include <string>

namespace gui::qt {

// Whether the session's environment sets the variable to something.
bool EnvironmentHas(const char* name);

// Whether there is a screen to show the clock on: a display named in the environment, or a Qt
// platform the user chose that needs none (offscreen, wayland, ...: Qt reports its own trouble).
bool DisplayAvailable();

// The Qt platform plugin the clock asks for, or an empty string for Qt's own choice, by the rule
// of ChooseSessionPlatform (session/SessionRoute.h) on this process's environment. Throws an
// Exception that says what is wrong when no screen can be reached.
std::string SessionPlatform();

}  // namespace gui::qt
