#pragma once

#include <windows.h>

#include <string>

#include "gui/win32/Win32Com.h"
#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

class NotificationProvider;

// Narrator's way to hear something said: a UI Automation notification, raised from a provider
// that answers on a small child window of the form (on the form's own window a provider
// would make other readers drop that window's MSAA events). The window and the provider are
// made at the first announcement, so nothing of it is there before; where the system has no
// notifications (Windows before 10 version 1709, Wine 8) nothing is made at all.
class Announcer {
 public:
  Announcer();
  ~Announcer();
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;
  Announcer(Announcer&&) = delete;
  Announcer& operator=(Announcer&&) = delete;

  // Said once, before anything queued (important, all of it), on behalf of the form.
  void Announce(::HWND form, const std::wstring& text);
  // The child window's messages, from the window procedure.
  LRESULT Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  UniqueWindow window;
  ComReference<NotificationProvider> provider;
};

}  // namespace gui::win32
