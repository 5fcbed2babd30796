#include "gui/Font.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "gui/FormDescription.h"

namespace gui {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  const std::int64_t result = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
  if (result > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (result < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(result);
}

void TFont::SetHeight(int height) {
  if (spec.Height == height) return;
  spec.Height = height;
  Changed();
}

int TFont::Size() const { return -MulDiv(spec.Height, 72, DesignPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, DesignPixelsPerInch, 72)); }

void TFont::SetName(const std::string& name) {
  if (spec.Name == name) return;
  spec.Name = name;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (spec.Color == color) return;
  spec.Color = color;
  Changed();
}

bool TFont::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Font.Name") {
    SetName(property.AsString());
  } else if (name == "Font.Height") {
    SetHeight(property.AsInt());
  } else if (name == "Font.Color") {
    SetColor(property.AsColor());
  } else if (name == "Font.Charset") {
    (void)property.AsChoice({"DEFAULT_CHARSET", "ANSI_CHARSET"});
  } else if (name == "Font.Style") {
    if (!property.AsSet().empty()) property.Fail("only plain fonts are supported");
  } else {
    return false;
  }
  return true;
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

}  // namespace gui
