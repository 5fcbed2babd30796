/*
 * Stores a font by its height alone, derives points from that, and calls OnChange only when a
 * setter really alters a value. Described properties pass through the same setters.
 */
#include "gui/Font.h"

#include "gui/FormDescription.h"

namespace gui {

void TFont::SetHeight(int height) {
  if (spec.Height == height) return;
  spec.Height = height;
  Changed();
}

int TFont::Size() const { return -MulDiv(spec.Height, 72, DesignPixelsPerInch); }

// The minus sign marks a character height. At 96 pixels per inch, 12 points would become -16, and
// Size would turn that back into 12.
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
    // An empty set is accepted and changes nothing.
    if (!property.AsSet().empty()) property.Fail("only plain fonts are supported");
  } else {
    // Tells the caller that the property is not the font's, so it can be handled elsewhere.
    return false;
  }
  return true;
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

}  // namespace gui
