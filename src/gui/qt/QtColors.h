#pragma once

#include <QColor>
#include <QPalette>

#include "gui/Types.h"

namespace gui::qt {

// A fixed colour as it is; a system colour from the application's palette.
QColor ToQColor(TColor color, const QPalette& palette);

}  // namespace gui::qt
