#include "gui/win32/Win32SystemLibrary.h"

#include <string>

namespace gui::win32 {
namespace {

constexpr DWORD LoadFromSystemFolder = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

FARPROC SystemLibrary::Address(const char* function) {
  if (!tried) {
    tried = true;
    if (byName) {
      module.reset(LoadLibraryA(name));
      return module ? GetProcAddress(module.get(), function) : nullptr;
    }
    // From the system folder only: a DLL of that name beside the program is never taken for
    // it. The flag needs Windows 8, or 7 with its update of 2011; elsewhere the folder's path.
    module.reset(LoadLibraryExA(name, nullptr, LoadFromSystemFolder));
    if (!module) {
      char folder[MAX_PATH] = {};
      const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
      if (length > 0 && length < MAX_PATH) {
        module.reset(LoadLibraryA((std::string(folder, length) + "\\" + name).c_str()));
      }
    }
  }
  return module ? GetProcAddress(module.get(), function) : nullptr;
}

SystemLibrary& AccessibilityLibrary() {
  static SystemLibrary library("oleacc.dll");
  return library;
}

SystemLibrary& ComLibrary() {
  static SystemLibrary library("ole32.dll");
  return library;
}

SystemLibrary& AutomationLibrary() {
  static SystemLibrary library("oleaut32.dll");
  return library;
}

SystemLibrary& UiAutomationLibrary() {
  static SystemLibrary library("uiautomationcore.dll");
  return library;
}

SystemLibrary& MultimediaLibrary() {
  static SystemLibrary library("winmm.dll");
  return library;
}

SystemLibrary& CommonControlsLibrary() {
  static SystemLibrary library("comctl32.dll", true);
  return library;
}

SystemLibrary& ShellScalingLibrary() {
  static SystemLibrary library("shcore.dll");
  return library;
}

}  // namespace gui::win32
