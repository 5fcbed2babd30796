#include "gui/win32/Win32Label.h"

#include "gui/win32/Win32Colors.h"
#include "gui/win32/Win32Dpi.h"
#include "gui/win32/Win32Form.h"

namespace gui::win32 {

Win32LabelPeer::Win32LabelPeer(Win32FormPeer& owner, ControlEvents& controlEvents)
    : form(owner), events(controlEvents), tooltip(owner.Window(), owner.PixelsPerInch()) {
  form.AddLabel(*this);
}

Win32LabelPeer::~Win32LabelPeer() {
  form.Invalidate(Bounds());
  form.RemoveLabel(*this);
}

void Win32LabelPeer::SetText(const std::string& newText) {
  const bool renamed = newText != text;
  text = newText;
  Changed();
  if (renamed) form.LabelRenamed(*this);
}

void Win32LabelPeer::SetFont(const FontSpec& newSpec) {
  spec = newSpec;
  MakeFont();
  Changed();
}

void Win32LabelPeer::PixelsPerInchChanged() {
  MakeFont();
  Changed();
  tooltip.SetPixelsPerInch(form.PixelsPerInch());
}

void Win32LabelPeer::MakeFont() {
  // A negative height asks for that character height, a positive one for the cell height;
  // CreateFont reads the sign the same way.
  const int height = ToDevice(spec.Height, form.PixelsPerInch());
  font.reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, spec.Name.c_str()));
}

void Win32LabelPeer::SetColor(TColor color, bool /*parentColor*/) {
  // The library passes the form's colour while the label follows it, so one fill serves both.
  background = color;
  Changed();
}

void Win32LabelPeer::SetPosition(TPoint topLeft) {
  position = topLeft;
  Changed();
}

void Win32LabelPeer::SetHint(const std::string& hint, bool showHint) {
  tooltip.SetText(hint, showHint);
}

RECT Win32LabelPeer::Bounds() const {
  const int pixelsPerInch = form.PixelsPerInch();
  const int left = ToDevice(position.X, pixelsPerInch);
  const int top = ToDevice(position.Y, pixelsPerInch);
  return {left, top, left + extent.cx, top + extent.cy};
}

void Win32LabelPeer::Paint(HDC dc) const {
  const RECT bounds = Bounds();
  const UniqueBrush brush(CreateSolidBrush(ToColorRef(background)));
  FillRect(dc, &bounds, brush.get());
  if (text.empty() || !font) return;
  const SelectedObject selected(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(spec.Color));
  TextOutA(dc, bounds.left, bounds.top, text.data(), static_cast<int>(text.size()));
}

void Win32LabelPeer::Changed() {
  const RECT before = Bounds();
  extent = {};
  if (font) {
    const WindowDc dc(form.Window());
    const SelectedObject selected(dc.Get(), font.get());
    // An empty label keeps the height of a line, as text would give it.
    if (text.empty()) {
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc.Get(), &metrics);
      extent.cy = metrics.tmHeight;
    } else {
      GetTextExtentPoint32A(dc.Get(), text.data(), static_cast<int>(text.size()), &extent);
    }
  }
  const RECT after = Bounds();
  form.Invalidate(before);
  form.Invalidate(after);
  tooltip.Place(after);
}

}  // namespace gui::win32
