// Tells Murvik's window that it is now on a monitor of another DPI, as Windows does when the
// window moves there: WM_GETDPISCALEDSIZE asks for the window's size at that DPI, then
// WM_DPICHANGED gives the rectangle. Wine never sends these and does not carry their pointers
// from one process to another, so the SIZE and RECT are written into Murvik's own memory and
// the messages carry that address.
//   dpi_change.exe DPI CLIENT-WIDTH CLIENT-HEIGHT DX DY
// CLIENT-* is the client area the window must have at that DPI. The size given back for
// WM_GETDPISCALEDSIZE must be the frame around exactly that; the rectangle suggested then is
// moved by DX, DY and a few pixels too large, as a system that scaled the old size would
// suggest: the window must take the place and keep its own exact size. Fails (exit 1) with
// what differs; else prints the rectangle and the microseconds from sending WM_DPICHANGED
// until the window has handled it, repainting included. Exits with 3, sending nothing, where
// Murvik's memory cannot be reached that way: a 32-bit Wine run by qemu's user-mode emulator
// keeps each program's memory elsewhere in its host process than Wine's cross-process calls
// look (there the program's own answer came back as the rectangle's corner).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A page of another process's memory, freed with it.
class RemotePage {
 public:
  explicit RemotePage(HANDLE owner)
      : process(owner),
        address(VirtualAllocEx(owner, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemotePage() {
    if (address != nullptr) VirtualFreeEx(process, address, 0, MEM_RELEASE);
  }
  RemotePage(const RemotePage&) = delete;
  RemotePage& operator=(const RemotePage&) = delete;
  RemotePage(RemotePage&&) = delete;
  RemotePage& operator=(RemotePage&&) = delete;

  [[nodiscard]] void* Get() const { return address; }
  template <typename T>
  bool Write(const T& value) const {
    return WriteProcessMemory(process, address, &value, sizeof value, nullptr) != FALSE;
  }
  template <typename T>
  bool Read(T& value) const {
    return ReadProcessMemory(process, address, &value, sizeof value, nullptr) != FALSE;
  }

 private:
  HANDLE process;
  void* address;
};

int Fail(const char* what) {
  std::fprintf(stderr, "dpi_change: %s (error %lu)\n", what, GetLastError());
  return 1;
}

int Differs(const char* what, long got, long wanted) {
  std::fprintf(stderr, "dpi_change: %s is %ld, not %ld\n", what, got, wanted);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: dpi_change DPI CLIENT-WIDTH CLIENT-HEIGHT DX DY\n");
    return 2;
  }
  const int dpi = std::atoi(argv[1]);
  const SIZE client{std::atol(argv[2]), std::atol(argv[3])};
  const POINT moved{std::atol(argv[4]), std::atol(argv[5])};
  HWND window = FindWindowA("MurvikForm", nullptr);
  if (window == nullptr) return Fail("no Murvik window");
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const UniqueHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
  if (!process) return Fail("cannot open Murvik's process");
  // The program's image starts with "MZ" wherever its memory is what these calls reach.
  char image[2] = {};
  const auto* base = reinterpret_cast<const void*>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  if (ReadProcessMemory(process.get(), base, image, sizeof image, nullptr) == FALSE ||
      image[0] != 'M' || image[1] != 'Z') {
    std::fprintf(stderr,
                 "dpi_change: Murvik's memory is out of reach (its image at %p does not read as "
                 "one): the process is emulated, and the DPI change cannot be sent here\n",
                 base);
    return 3;
  }
  const RemotePage page(process.get());
  if (page.Get() == nullptr) return Fail("no memory in Murvik's process");

  RECT rect{};
  GetWindowRect(window, &rect);
  const auto parameter = reinterpret_cast<LPARAM>(page.Get());
  const auto dpiPair = static_cast<WPARAM>(MAKELONG(dpi, dpi));
  SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  if (!page.Write(size)) return Fail("cannot write the size");
  if (SendMessageA(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), parameter) == 0) {
    return Fail("Murvik left its size at the new DPI to the system");
  }
  if (!page.Read(size)) return Fail("cannot read the size back");
  RECT frame{0, 0, client.cx, client.cy};
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  if (AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi)) == FALSE) {
    return Fail("no frame at that DPI");
  }
  if (size.cx != frame.right - frame.left) {
    return Differs("the width given for WM_GETDPISCALEDSIZE", size.cx, frame.right - frame.left);
  }
  if (size.cy != frame.bottom - frame.top) {
    return Differs("the height given for WM_GETDPISCALEDSIZE", size.cy, frame.bottom - frame.top);
  }
  constexpr int TooLarge = 9;
  OffsetRect(&rect, moved.x, moved.y);
  rect.right = rect.left + size.cx + TooLarge;
  rect.bottom = rect.top + size.cy + TooLarge;
  if (!page.Write(rect)) return Fail("cannot write the rectangle");

  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  LARGE_INTEGER end{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendMessageA(window, WM_DPICHANGED, dpiPair, parameter);
  QueryPerformanceCounter(&end);
  const long long microseconds = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
  RECT now{};
  GetWindowRect(window, &now);
  if (now.left != rect.left) return Differs("the window's left edge", now.left, rect.left);
  if (now.top != rect.top) return Differs("the window's top edge", now.top, rect.top);
  RECT inside{};
  GetClientRect(window, &inside);
  if (inside.right != client.cx) return Differs("the client width", inside.right, client.cx);
  if (inside.bottom != client.cy) return Differs("the client height", inside.bottom, client.cy);
  std::printf("rect %ld %ld %ld %ld\nmicroseconds %lld\n", rect.left, rect.top, rect.right,
              rect.bottom, microseconds);
  return 0;
}
