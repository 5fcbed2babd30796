/*
 * Forwards each COM, accessibility and BSTR call to a function looked up by name in its system
 * library. The pointer sits in a function-local static, so the first call does the lookup and
 * later ones reuse its outcome, a null included. With a null pointer, the calls that return
 * something report failure and the others do nothing.
 */
#include "gui/win32/Win32Com.h"

#include "gui/win32/Win32SystemLibrary.h"

namespace gui::win32 {
// Each call is found once, by name; decltype names only its type, so the program imports
// nothing of it.

HRESULT EnterApartment() {
  static const auto call = ComLibrary().Find<decltype(&CoInitializeEx)>("CoInitializeEx");
  return call != nullptr ? call(nullptr, COINIT_APARTMENTTHREADED) : E_NOTIMPL;
}

void LeaveApartment() {
  static const auto call = ComLibrary().Find<decltype(&CoUninitialize)>("CoUninitialize");
  if (call != nullptr) call();
}

HRESULT DisconnectObject(IUnknown* object) {
  static const auto call = ComLibrary().Find<decltype(&CoDisconnectObject)>("CoDisconnectObject");
  return call != nullptr ? call(object, 0) : E_NOTIMPL;
}

// Clears the result first, so the caller reads null even where the library's function was not
// found.
HRESULT CreateInstance(REFCLSID type, REFIID wanted, void** result) {
  static const auto call = ComLibrary().Find<decltype(&CoCreateInstance)>("CoCreateInstance");
  *result = nullptr;
  return call != nullptr ? call(type, nullptr, CLSCTX_INPROC_SERVER, wanted, result)
                         : REGDB_E_CLASSNOTREG;
}

HRESULT CreateStandardAccessible(::HWND window, LONG objectId, REFIID wanted, void** result) {
  static const auto call = AccessibilityLibrary().Find<decltype(&CreateStdAccessibleObject)>(
      "CreateStdAccessibleObject");
  *result = nullptr;
  return call != nullptr ? call(window, objectId, wanted, result) : E_NOTIMPL;
}

LRESULT ResultFromObject(REFIID wanted, WPARAM flags, IUnknown* object) {
  static const auto call =
      AccessibilityLibrary().Find<decltype(&LresultFromObject)>("LresultFromObject");
  return call != nullptr ? call(wanted, flags, object) : E_NOTIMPL;
}

BSTR ToBstr(const std::wstring& text) {
  static const auto call =
      AutomationLibrary().Find<decltype(&SysAllocStringLen)>("SysAllocStringLen");
  // The explicit length keeps embedded null characters.
  return call != nullptr ? call(text.data(), static_cast<UINT>(text.size())) : nullptr;
}

// The label's text is in the ANSI code page; a client reads UTF-16.
BSTR ToBstr(const std::string& text) {
  std::wstring wide;
  // An empty string skips the conversion, since MultiByteToWideChar fails on a zero length, and
  // goes on as empty text.
  if (!text.empty()) {
    const int size = static_cast<int>(text.size());
    // The first call only counts the UTF-16 units needed; with the size given explicitly, no
    // terminator is counted or written.
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)));
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  }
  return ToBstr(wide);
}

void FreeBstr(BSTR text) {
  static const auto call = AutomationLibrary().Find<decltype(&SysFreeString)>("SysFreeString");
  if (call != nullptr) call(text);
}

}  // namespace gui::win32
