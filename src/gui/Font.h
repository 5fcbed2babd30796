#pragma once

#include <functional>
#include <string>

#include "gui/Peers.h"
#include "gui/Types.h"
#include "gui/Units.h"

namespace gui {

class FormDescriptionProperty;

// A font described by its character height in pixels; the size in points follows from it at
// the form's design resolution.
class TFont {
 public:
  static constexpr int DesignPixelsPerInch = gui::DesignPixelsPerInch;

  [[nodiscard]] int Height() const { return spec.Height; }
  void SetHeight(int height);
  [[nodiscard]] int Size() const;
  void SetSize(int points);
  [[nodiscard]] const std::string& Name() const { return spec.Name; }
  void SetName(const std::string& name);
  [[nodiscard]] TColor Color() const { return spec.Color; }
  void SetColor(TColor color);
  [[nodiscard]] const FontSpec& Spec() const { return spec; }

  // Applies a described "Font.*" property; false for any other name.
  bool ApplyProperty(const FormDescriptionProperty& property);

  std::function<void()> OnChange;

 private:
  void Changed();
  FontSpec spec{"Tahoma", -11, clWindowText};
};

}  // namespace gui
