#pragma once

#include <windows.h>

#include <oleacc.h>
#include <unknwn.h>

#include <memory>
#include <string>

namespace gui::win32 {

// The COM, BSTR and accessibility calls the backend makes, each looked up when first made, so
// that their libraries load only once a screen reader asks or the alarm goes (see
// Win32SystemLibrary.h). Where a library is missing each fails as its call would.
HRESULT EnterApartment();  // CoInitializeEx, apartment-threaded
void LeaveApartment();     // CoUninitialize
HRESULT DisconnectObject(IUnknown* object);
HRESULT CreateInstance(REFCLSID type, REFIID wanted, void** result);
HRESULT CreateStandardAccessible(::HWND window, LONG objectId, REFIID wanted, void** result);
LRESULT ResultFromObject(REFIID wanted, WPARAM flags, IUnknown* object);
// A BSTR of the ANSI code page's text, or null when out of memory.
BSTR ToBstr(const std::string& text);
BSTR ToBstr(const std::wstring& text);
void FreeBstr(BSTR text);

// A BSTR of ours, freed when it goes.
struct BstrFreer {
  void operator()(BSTR text) const { FreeBstr(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrFreer>;

// Holds one reference of a COM object and gives it back when it goes.
struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComReference = std::unique_ptr<Interface, ComReleaser>;

}  // namespace gui::win32
