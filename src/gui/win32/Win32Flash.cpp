#include "gui/win32/Win32Flash.h"

// The library's record names its flags as the system does; it comes in before <windows.h>,
// whose macros of the same names would otherwise replace them.
#include "gui/PlatformRequests.h"

#include <windows.h>

#include <cstddef>

namespace gui::win32 {

// The record is copied into FLASHWINFO field by field; keeping both layouts equal shows at
// compile time, on each architecture, that no field is narrowed or left out on the way.
static_assert(sizeof(FLASHWINFO) == sizeof(FlashRequest));
static_assert(sizeof(void*) != 4 || sizeof(FLASHWINFO) == 20);
static_assert(offsetof(FLASHWINFO, cbSize) == offsetof(FlashRequest, Size));
static_assert(offsetof(FLASHWINFO, hwnd) == offsetof(FlashRequest, Window));
static_assert(offsetof(FLASHWINFO, dwFlags) == offsetof(FlashRequest, Flags));
static_assert(offsetof(FLASHWINFO, uCount) == offsetof(FlashRequest, Count));
static_assert(offsetof(FLASHWINFO, dwTimeout) == offsetof(FlashRequest, Timeout));

bool FlashAsRequested(const FlashRequest& request) {
  FLASHWINFO flash{};
  flash.cbSize = request.Size;
  flash.hwnd = static_cast<::HWND>(request.Window);
  flash.dwFlags = request.Flags;
  flash.uCount = request.Count;
  flash.dwTimeout = request.Timeout;
  return FlashWindowEx(&flash) != FALSE;
}

}  // namespace gui::win32
