#pragma once

#include <cstdint>
#include <limits>

namespace gui {

// Forms are laid out in design pixels, 96 to the inch; fonts are sized in points from them.
inline constexpr int DesignPixelsPerInch = 96;

// a * b / c rounded half away from zero, as the platform scales sizes; -1 for c == 0, and
// clamped to the range of int.
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const auto magnitudeOf = [](std::int64_t value) { return value < 0 ? -value : value; };
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t magnitude = (magnitudeOf(product) + magnitudeOf(c) / 2) / magnitudeOf(c);
  const std::int64_t result = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
  if (result > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (result < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(result);
}

}  // namespace gui
