// Windows' own start, for comparison: a plain Win32 window of the clock's size and caption
// showing " 0:00" in 265-pixel Tahoma, and nothing else. bench/win32_startup.py starts it
// beside the clock under Wine.
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // BeginPaint also marks the window as drawn; without it Windows would go on sending
      // WM_PAINT.
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(window, &paint);
      // A negative height asks for characters 265 pixels high; a positive one would count the
      // cell's internal leading too.
      const HFONT font = CreateFontA(-265, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH, "Tahoma");
      const HGDIOBJ previous = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, 8, 8, " 0:00", 5);
      // The earlier font goes back first, because a font should not be deleted while a device
      // context holds it.
      SelectObject(dc, previous);
      DeleteObject(font);
      EndPaint(window, &paint);
      return 0;
    }
    // Posts the WM_QUIT on which the loop in WinMain ends.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A class brush given as a system colour is its index plus one, so that index 0 differs from no
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "BareWindow";
  if (RegisterClassA(&windowClass) == 0) return 1;
  RECT frame{0, 0, 698, 335};
  // Grows the 698 by 335 client area by caption and borders; left and top turn negative, hence the
  // subtractions below.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  const HWND window = CreateWindowExA(
      0, "BareWindow", "Murvik T: 0:00", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message{};
  // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
