#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace gui::win32 {

// A system DLL the program needs only at some moments (a screen reader's first request, the
// alarm): loaded from the system folder the first time one of its functions is asked for, so
// a start that never gets there maps none of it. It stays loaded until the object goes.
class SystemLibrary {
 public:
  // sideBySide: by its name alone, so that the version the program's manifest asks for is
  // the one loaded (comctl32 6); else by its full path in the system folder.
  explicit SystemLibrary(const char* fileName, bool sideBySide = false)
      : name(fileName), byName(sideBySide) {}

  // The function, or null where the library or the function is missing (an older Windows, or
  // Wine).
  template <typename Call>
  [[nodiscard]] Call Find(const char* function) {
    // Through the generic function pointer type, which any function pointer converts from.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(Address(function)));
  }

 private:
  FARPROC Address(const char* function);

  struct Unloader {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };
  const char* name;
  bool byName;
  bool tried = false;
  std::unique_ptr<std::remove_pointer_t<HMODULE>, Unloader> module;
};

// The libraries the program loads when first needed, each one object for the whole program.
SystemLibrary& AccessibilityLibrary();   // oleacc.dll
SystemLibrary& ComLibrary();             // ole32.dll
SystemLibrary& AutomationLibrary();      // oleaut32.dll: BSTRs
SystemLibrary& UiAutomationLibrary();    // uiautomationcore.dll
SystemLibrary& MultimediaLibrary();      // winmm.dll: the alarm's sound
SystemLibrary& ShellScalingLibrary();    // shcore.dll: a monitor's DPI on Windows 8.1
SystemLibrary& CommonControlsLibrary();  // comctl32.dll 6: the hint's tooltip

}  // namespace gui::win32
