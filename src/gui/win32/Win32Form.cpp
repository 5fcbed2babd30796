#include "gui/win32/Win32Form.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gui/Exception.h"
#include "gui/Units.h"
#include "gui/win32/Win32Accessible.h"
#include "gui/win32/Win32Colors.h"
#include "gui/win32/Win32Dpi.h"
#include "gui/win32/Win32Flash.h"
#include "gui/win32/Win32Keys.h"
#include "gui/win32/Win32Label.h"
#include "gui/win32/Win32Menu.h"
#include "gui/win32/Win32WindowClass.h"

namespace {

// Outside namespace gui, where HWND in the macros' casts means the system's type.
const HWND StayOnTop = HWND_TOPMOST;
const HWND NotOnTop = HWND_NOTOPMOST;

}  // namespace

namespace gui::win32 {
namespace {

constexpr const char* FormClass = "MurvikForm";
// Sent by systems newer than the headers' target; older ones never send it.
constexpr UINT WmGetDpiScaledSize = 0x02E4;

struct FrameStyle {
  DWORD Style;
  DWORD ExStyle;
};

// What each border style asks of the window; the bits outside these masks (visibility,
// maximized, layered, topmost, ...) are the window's own and survive a change.
constexpr DWORD FrameStyleMask = WS_POPUP | WS_OVERLAPPEDWINDOW | WS_DLGFRAME;
constexpr DWORD FrameExStyleMask = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;

FrameStyle FrameStyleOf(TFormBorderStyle style) {
  switch (style) {
    case TFormBorderStyle::bsNone: return {WS_POPUP, 0};
    case TFormBorderStyle::bsSingle:
      return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case TFormBorderStyle::bsDialog:
      return {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case TFormBorderStyle::bsToolWindow:
      return {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case TFormBorderStyle::bsSizeToolWin:
      return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    case TFormBorderStyle::bsSizeable: break;
  }
  return {WS_OVERLAPPEDWINDOW, 0};
}

DWORD StyleOf(::HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

DWORD ExStyleOf(::HWND window) {
  return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
}

}  // namespace

Win32FormPeer::Win32FormPeer(FormEvents& formEvents)
    : events(formEvents), pixelsPerInch(DesignPixelsPerInch) {
  const ::HINSTANCE module = GetModuleHandleA(nullptr);
  RegisterWindowClass(FormClass, &WindowProcedure<Win32FormPeer>, CS_DBLCLKS,
                      LoadIconA(module, "MAINICON"));
  // CW_USEDEFAULT lets the system place the window, as for any new window.
  window.reset(CreateWindowExA(0, FormClass, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, module, this));
  if (!window) {
    throw Exception("cannot create the form's window (error " + std::to_string(GetLastError()) +
                    ")");
  }
  pixelsPerInch = WindowPixelsPerInch(window.get());
}

Win32FormPeer::~Win32FormPeer() {
  // The form component is being torn down: nothing may reach it from the window any more.
  destroying = true;
  SetWindowLongPtrA(window.get(), GWLP_USERDATA, 0);
}

std::unique_ptr<LabelPeer> Win32FormPeer::CreateLabel(ControlEvents& controlEvents) {
  return std::make_unique<Win32LabelPeer>(*this, controlEvents);
}

std::unique_ptr<PopupMenuPeer> Win32FormPeer::CreatePopupMenu(MenuEvents& menuEvents) {
  return std::make_unique<Win32PopupMenuPeer>(window.get(), menuEvents);
}

void Win32FormPeer::AddLabel(Win32LabelPeer& label) { labels.push_back(&label); }

void Win32FormPeer::RemoveLabel(Win32LabelPeer& label) {
  std::erase(labels, &label);
  if (pressedLabel == &label) pressedLabel = nullptr;
}

void Win32FormPeer::LabelRenamed(const Win32LabelPeer& label) const {
  accessibility.NameChanged(window.get(), label);
}

void Win32FormPeer::Invalidate(const RECT& area) const {
  if (!IsRectEmpty(&area)) InvalidateRect(window.get(), &area, FALSE);
}

void Win32FormPeer::SetCaption(const std::string& caption) {
  SetWindowTextA(window.get(), caption.c_str());
}

void Win32FormPeer::SetClientSize(TSize size) {
  designClient = size;
  ResizeClient({ToDevice(size.Width, pixelsPerInch), ToDevice(size.Height, pixelsPerInch)});
}

void Win32FormPeer::ResizeClient(SIZE client) {
  ::HWND handle = window.get();
  const RECT frame = FrameAround({0, 0, client.cx, client.cy}, StyleOf(handle), ExStyleOf(handle),
                                 WindowPixelsPerInch(handle));
  SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitClient(client);
  clientGiven = client;
}

void Win32FormPeer::FitClient(SIZE client) {
  // A system that draws the frame at another DPI than it was asked about (Wine, told of a new
  // DPI by hand) leaves the client area off by the difference; the outer size takes it up.
  ::HWND handle = window.get();
  if (!IsNormal()) return;
  RECT actual{};
  GetClientRect(handle, &actual);
  if (actual.right == client.cx && actual.bottom == client.cy) return;
  RECT outer{};
  GetWindowRect(handle, &outer);
  SetWindowPos(handle, nullptr, 0, 0, outer.right - outer.left + client.cx - actual.right,
               outer.bottom - outer.top + client.cy - actual.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Win32FormPeer::ClientSizeAt(int newPixelsPerInch) const {
  RECT actual{};
  GetClientRect(window.get(), &actual);
  if (actual.right == clientGiven.cx && actual.bottom == clientGiven.cy) {
    return {ToDevice(designClient.Width, newPixelsPerInch),
            ToDevice(designClient.Height, newPixelsPerInch)};
  }
  return {gui::MulDiv(actual.right, newPixelsPerInch, pixelsPerInch),
          gui::MulDiv(actual.bottom, newPixelsPerInch, pixelsPerInch)};
}

bool Win32FormPeer::IsNormal() const {
  return IsZoomed(window.get()) == FALSE && IsIconic(window.get()) == FALSE;
}

void Win32FormPeer::PixelsPerInchChanged(int newPixelsPerInch, const RECT& suggested) {
  ::HWND handle = window.get();
  const SIZE client = ClientSizeAt(newPixelsPerInch);
  pixelsPerInch = newPixelsPerInch;
  for (Win32LabelPeer* label : labels) label->PixelsPerInchChanged();
  // The system's rectangle keeps the window on the monitor it moved to. Its size is the one
  // given for WM_GETDPISCALEDSIZE where the system draws the frame at the new DPI; where it
  // still draws it at another (Wine, told of the change by another program), the client area
  // is made exact with the frame as drawn, in one move.
  RECT outer = suggested;
  const bool normal = IsNormal();
  if (normal) {
    const RECT frame = FrameAround({0, 0, client.cx, client.cy}, StyleOf(handle), ExStyleOf(handle),
                                   WindowPixelsPerInch(handle));
    outer.right = outer.left + frame.right - frame.left;
    outer.bottom = outer.top + frame.bottom - frame.top;
  }
  SetWindowPos(handle, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (normal) {
    FitClient(client);
    clientGiven = client;
  }
  // Everything at once, in one painting.
  RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32FormPeer::SetColor(TColor newColor) {
  color = newColor;
  InvalidateRect(window.get(), nullptr, FALSE);
}

void Win32FormPeer::SetBorderStyle(TFormBorderStyle borderStyle) {
  ::HWND handle = window.get();
  // The client area stays where it is on the screen, so the digits do not jump when the
  // frame comes or goes.
  POINT clientOrigin{0, 0};
  ::ClientToScreen(handle, &clientOrigin);
  RECT client{};
  GetClientRect(handle, &client);

  const FrameStyle frame = FrameStyleOf(borderStyle);
  const DWORD style = (StyleOf(handle) & ~FrameStyleMask) | frame.Style;
  const DWORD exStyle = (ExStyleOf(handle) & ~FrameExStyleMask) | frame.ExStyle;
  SetWindowLongPtrA(handle, GWL_STYLE, static_cast<LONG_PTR>(style));
  SetWindowLongPtrA(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));

  constexpr UINT keep = SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
  if (!IsNormal()) {
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  const RECT outer = FrameAround({clientOrigin.x, clientOrigin.y, clientOrigin.x + client.right,
                                  clientOrigin.y + client.bottom},
                                 style, exStyle, WindowPixelsPerInch(handle));
  SetWindowPos(handle, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, keep);
  FitClient({client.right, client.bottom});
}

void Win32FormPeer::SetFormStyle(TFormStyle formStyle) {
  const ::HWND order = formStyle == TFormStyle::fsStayOnTop ? StayOnTop : NotOnTop;
  SetWindowPos(window.get(), order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32FormPeer::SetTransparentColor(bool enabled, TColor key) {
  ::HWND handle = window.get();
  const DWORD exStyle = ExStyleOf(handle);
  if (enabled) {
    SetWindowLongPtrA(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle | WS_EX_LAYERED));
    // Pixels of exactly the key colour are left out; everything else stays fully opaque.
    SetLayeredWindowAttributes(handle, ToColorRef(key), 255, LWA_COLORKEY);
  } else {
    SetWindowLongPtrA(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle & ~WS_EX_LAYERED));
  }
  RedrawWindow(handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win32FormPeer::SetVisible(bool visible) {
  if (!visible) {
    ShowWindow(window.get(), SW_HIDE);
    return;
  }
  // The first showing honours how the program was started (normal, minimized, ...).
  ShowWindow(window.get(), shownBefore ? SW_SHOW : SW_SHOWDEFAULT);
  shownBefore = true;
  UpdateWindow(window.get());
  SetForegroundWindow(window.get());
}

void Win32FormPeer::Repaint() {
  RedrawWindow(window.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

TWindowState Win32FormPeer::WindowState() const {
  if (IsZoomed(window.get()) != FALSE) return TWindowState::wsMaximized;
  if (IsIconic(window.get()) != FALSE) return TWindowState::wsMinimized;
  return TWindowState::wsNormal;
}

gui::HWND Win32FormPeer::Handle() const { return window.get(); }

TPoint Win32FormPeer::ClientToScreen(TPoint client) const {
  POINT screen{ToDevice(client.X, pixelsPerInch), ToDevice(client.Y, pixelsPerInch)};
  ::ClientToScreen(window.get(), &screen);
  return {screen.x, screen.y};
}

LRESULT Win32FormPeer::Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // Until CreateWindowEx has returned, and while the window goes, the system's handling alone.
  if (!window || destroying) return DefWindowProcA(handle, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN: events.KeyDown(static_cast<Word>(wParam), CurrentShiftState()); return 0;
    case WM_SYSKEYDOWN:
      // Alt combinations reach the form too, and keep working as system keys (Alt+F4).
      events.KeyDown(static_cast<Word>(wParam), CurrentShiftState());
      break;
    case WM_KEYUP:
      events.KeyUp(static_cast<Word>(wParam), CurrentShiftState());
      // The system turns the menu key into WM_CONTEXTMENU.
      if (wParam == VK_APPS) break;
      return 0;
    case WM_SYSKEYUP: events.KeyUp(static_cast<Word>(wParam), CurrentShiftState()); break;
    case WM_CHAR: events.KeyPress(static_cast<char>(wParam)); return 0;
    case WM_LBUTTONDOWN: MouseDown(lParam, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(lParam, true); return 0;
    case WM_LBUTTONUP: MouseUp(lParam); return 0;
    case WM_MOUSEMOVE: {
      MSG move{};
      move.hwnd = handle;
      move.message = message;
      move.wParam = wParam;
      move.lParam = lParam;
      move.time = static_cast<DWORD>(GetMessageTime());
      const auto at = static_cast<LPARAM>(GetMessagePos());
      move.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
      for (Win32LabelPeer* label : labels) label->MouseMoved(move);
      break;
    }
    case WM_CAPTURECHANGED: CaptureLost(); return 0;
    case WM_CONTEXTMENU:
      if (ContextMenu(lParam)) return 0;
      break;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: Paint(); return 0;
    case WM_SETFOCUS: accessibility.FocusGained(handle); break;
    case WM_GETOBJECT:
      if (const auto answer = accessibility.Answer(handle, wParam, lParam)) return *answer;
      break;
    case WM_SYSCOLORCHANGE: InvalidateRect(handle, nullptr, FALSE); break;
    case WmGetDpiScaledSize: {
      // Asked before WM_DPICHANGED, so that the system's rectangle has the size given there.
      if (!IsNormal()) break;
      const int newPixelsPerInch = LOWORD(wParam);
      const SIZE client = ClientSizeAt(newPixelsPerInch);
      const RECT outer = FrameAround({0, 0, client.cx, client.cy}, StyleOf(handle),
                                     ExStyleOf(handle), newPixelsPerInch);
      *reinterpret_cast<SIZE*>(lParam) = {outer.right - outer.left, outer.bottom - outer.top};
      return TRUE;
    }
    case WM_DPICHANGED:
      PixelsPerInchChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      // The application decides what closing means; the window goes when the form does.
      ShowWindow(handle, SW_HIDE);
      events.Closed();
      return 0;
    case WM_DESTROY: events.Closed(); return 0;
    default: break;
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

void Win32FormPeer::Paint() {
  ::HWND handle = window.get();
  PAINTSTRUCT paint{};
  const HDC screen = BeginPaint(handle, &paint);
  RECT client{};
  GetClientRect(handle, &client);
  // Drawn off screen first, so the digits never flicker through the background.
  const UniqueMemoryDc buffer(CreateCompatibleDC(screen));
  const UniqueBitmap bitmap(CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1),
                                                   std::max<LONG>(client.bottom, 1)));
  if (buffer && bitmap) {
    {
      const SelectedObject selected(buffer.get(), bitmap.get());
      const UniqueBrush brush(CreateSolidBrush(ToColorRef(color)));
      FillRect(buffer.get(), &client, brush.get());
      for (const Win32LabelPeer* label : labels) label->Paint(buffer.get());
      BitBlt(screen, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
    }
  }
  EndPaint(handle, &paint);
}

Win32LabelPeer* Win32FormPeer::LabelAt(POINT client) const {
  // The last one added is drawn on top, so it is hit first.
  const auto hit = std::find_if(labels.rbegin(), labels.rend(), [&client](const auto* label) {
    const RECT bounds = label->Bounds();
    return PtInRect(&bounds, client) != FALSE;
  });
  return hit != labels.rend() ? *hit : nullptr;
}

void Win32FormPeer::MouseDown(LPARAM position, bool doublePress) {
  const POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  Win32LabelPeer* label = LabelAt(point);
  if (label == nullptr) {
    events.MouseDown(TMouseButton::mbLeft);
    return;
  }
  // The release belongs to this label even when it comes outside the window.
  SetCapture(window.get());
  pressedLabel = label;
  label->Events().MouseDown(TMouseButton::mbLeft, doublePress);
}

void Win32FormPeer::MouseUp(LPARAM position) {
  Win32LabelPeer* label = std::exchange(pressedLabel, nullptr);
  if (label == nullptr) return;
  ReleaseCapture();
  const RECT bounds = label->Bounds();
  const POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  label->Events().MouseUp(TMouseButton::mbLeft, PtInRect(&bounds, point) != FALSE);
}

void Win32FormPeer::CaptureLost() {
  Win32LabelPeer* label = std::exchange(pressedLabel, nullptr);
  if (label != nullptr) label->Events().MouseUp(TMouseButton::mbLeft, false);
}

bool Win32FormPeer::ContextMenu(LPARAM position) {
  POINT screen{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: the menu key, Shift+F10
    events.KeyboardContextPopup();
    return true;
  }
  // The title bar and the frame keep the system menu.
  POINT client = screen;
  ScreenToClient(window.get(), &client);
  RECT area{};
  GetClientRect(window.get(), &area);
  if (PtInRect(&area, client) == FALSE) return false;
  events.ContextPopup({screen.x, screen.y});
  return true;
}

bool Win32FormPeer::Flash(Attention what, const FlashRequest& asMade) {
  if (what == Attention::Ask) {
    accessibility.Alert(window.get());
  } else {
    accessibility.AlertOver(window.get());
  }
  return FlashAsRequested(asMade);
}

}  // namespace gui::win32
