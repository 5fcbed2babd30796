// Tells Murvik's window that it is now on a monitor of another DPI, as Windows does when the
// window moves there: WM_GETDPISCALEDSIZE asks for the window's size at that DPI, then
// WM_DPICHANGED gives the rectangle (at the window's place, of that size). Wine never sends
// these and does not carry their pointers from one process to another, so the SIZE and RECT
// are written into Murvik's own memory and the messages carry that address.
//   dpi_change.exe DPI
// Prints the rectangle and the microseconds from sending WM_DPICHANGED until the window has
// handled it, repainting included. Exits with 3, sending nothing, where Murvik's memory cannot
// be reached that way: a 32-bit Wine run by qemu's user-mode emulator keeps each program's
// memory elsewhere in its host process than Wine's cross-process calls look (there the
// program's own answer came back as the rectangle's corner).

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: dpi_change DPI\n");
    return 2;
  }
  const int dpi = std::atoi(argv[1]);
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
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  if (!page.Write(rect)) return Fail("cannot write the rectangle");

  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  LARGE_INTEGER end{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendMessageA(window, WM_DPICHANGED, dpiPair, parameter);
  QueryPerformanceCounter(&end);
  const long long microseconds = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
  std::printf("rect %ld %ld %ld %ld\nmicroseconds %lld\n", rect.left, rect.top, rect.right,
              rect.bottom, microseconds);
  return 0;
}
