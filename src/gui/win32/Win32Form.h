#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "gui/Peers.h"
#include "gui/win32/Win32Accessible.h"
#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

class Win32LabelPeer;

// The form's top-level window. It takes the keyboard itself (it holds no focusable control),
// paints its labels, tells them of each left press and release and whether it is over them,
// and opens the context menu from the client area and the keyboard; the rest of the frame
// keeps the system's own menu.
class Win32FormPeer : public FormPeer {
 public:
  explicit Win32FormPeer(FormEvents& events);
  ~Win32FormPeer() override;
  Win32FormPeer(const Win32FormPeer&) = delete;
  Win32FormPeer& operator=(const Win32FormPeer&) = delete;
  Win32FormPeer(Win32FormPeer&&) = delete;
  Win32FormPeer& operator=(Win32FormPeer&&) = delete;

  std::unique_ptr<LabelPeer> CreateLabel(ControlEvents& events) override;
  std::unique_ptr<PopupMenuPeer> CreatePopupMenu(MenuEvents& events) override;
  void SetCaption(const std::string& caption) override;
  void SetClientSize(TSize size) override;
  void SetColor(TColor color) override;
  void SetBorderStyle(TFormBorderStyle style) override;
  void SetFormStyle(TFormStyle style) override;
  void SetTransparentColor(bool enabled, TColor key) override;
  void SetVisible(bool visible) override;
  void Repaint() override;
  [[nodiscard]] TWindowState WindowState() const override;
  [[nodiscard]] gui::HWND Handle() const override;
  [[nodiscard]] TPoint ClientToScreen(TPoint client) const override;
  [[nodiscard]] bool CanStayOnTop() const override { return true; }
  bool Flash(Attention what, const FlashRequest& asMade) override;

  [[nodiscard]] ::HWND Window() const { return window.get(); }
  [[nodiscard]] int PixelsPerInch() const { return pixelsPerInch; }
  void AddLabel(Win32LabelPeer& label);
  void RemoveLabel(Win32LabelPeer& label);
  // Its text changed: accessibility clients are told of the new name.
  void LabelRenamed(const Win32LabelPeer& label) const;
  void Invalidate(const RECT& area) const;
  // A message of the window, from the window procedure.
  LRESULT Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Paint();
  // The window's client area made this size, whatever frame the system gives it.
  void ResizeClient(SIZE client);
  void FitClient(SIZE client);
  // The client size at another DPI: the design's size at that DPI while the window still has
  // the size it was given, else the size the user made it, scaled.
  [[nodiscard]] SIZE ClientSizeAt(int newPixelsPerInch) const;
  [[nodiscard]] bool IsNormal() const;
  void PixelsPerInchChanged(int newPixelsPerInch, const RECT& suggested);
  void MouseDown(LPARAM position, bool doublePress);
  void MouseUp(LPARAM position);
  void CaptureLost();
  // False when the point is outside the client area, which the system then handles.
  bool ContextMenu(LPARAM position);
  [[nodiscard]] Win32LabelPeer* LabelAt(POINT client) const;

  FormEvents& events;
  UniqueWindow window;
  int pixelsPerInch;
  TSize designClient{};
  SIZE clientGiven{};
  TColor color = clBtnFace;
  bool shownBefore = false;
  bool destroying = false;
  std::vector<Win32LabelPeer*> labels;
  FormAccessibility accessibility{labels};
  Win32LabelPeer* pressedLabel = nullptr;
};

}  // namespace gui::win32
