#pragma once

#include <windows.h>

#include <string>

#include "gui/Peers.h"
#include "gui/win32/Win32Handles.h"
#include "gui/win32/Win32Tooltip.h"

namespace gui::win32 {

class Win32FormPeer;

// A label without a window of its own: the form paints it and passes it the mouse over its
// rectangle. It always takes the size of its text.
class Win32LabelPeer : public LabelPeer {
 public:
  Win32LabelPeer(Win32FormPeer& form, ControlEvents& events);
  ~Win32LabelPeer() override;
  Win32LabelPeer(const Win32LabelPeer&) = delete;
  Win32LabelPeer& operator=(const Win32LabelPeer&) = delete;
  Win32LabelPeer(Win32LabelPeer&&) = delete;
  Win32LabelPeer& operator=(Win32LabelPeer&&) = delete;

  void SetText(const std::string& text) override;
  void SetFont(const FontSpec& font) override;
  void SetColor(TColor color, bool parentColor) override;
  void SetPosition(TPoint topLeft) override;
  void SetHint(const std::string& hint, bool showHint) override;

  // Screen pixels in the form's client area.
  [[nodiscard]] RECT Bounds() const;
  [[nodiscard]] const std::string& Text() const { return text; }
  void Paint(HDC dc) const;
  // The form's window is now at another DPI: the font is made again for it, at the same size
  // in points.
  void PixelsPerInchChanged();
  // The pointer moved in the form's client area: the hint is made when it first comes over.
  void MouseMoved(const MSG& move) { tooltip.MouseMoved(move); }
  [[nodiscard]] ControlEvents& Events() const { return events; }

 private:
  // Measures the text again and repaints what the label covered before and covers now.
  void Changed();
  void MakeFont();

  Win32FormPeer& form;
  ControlEvents& events;
  std::string text;
  FontSpec spec;
  UniqueFont font;
  TColor background = clBtnFace;
  TPoint position{};
  SIZE extent{};
  Tooltip tooltip;
};

}  // namespace gui::win32
