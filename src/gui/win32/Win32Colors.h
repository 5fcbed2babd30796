#pragma once

#include <windows.h>

#include "gui/Types.h"

namespace gui::win32 {

// A fixed colour is already laid out as a COLORREF; a system colour is looked up now, so a
// change of the user's colour scheme shows at the next paint.
COLORREF ToColorRef(TColor color);

}  // namespace gui::win32
