#pragma once

#include "gui/Types.h"

namespace gui::win32 {

// The modifier keys held while the current message was sent.
TShiftState CurrentShiftState();

}  // namespace gui::win32
