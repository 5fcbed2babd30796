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

// The IUnknown of a COM object the program makes: made with one reference, ended by the last
// Release (COM's ownership). Offers names the interfaces it answers for beyond IUnknown.
template <class Interface>
class ComObject : public Interface {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  ComObject(ComObject&&) = delete;
  ComObject& operator=(ComObject&&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) final {
    if (result == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || Offers(id)) {
      *result = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() final {
    return static_cast<ULONG>(InterlockedIncrement(&references));
  }
  ULONG STDMETHODCALLTYPE Release() final {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  [[nodiscard]] virtual bool Offers(REFIID id) const = 0;

  LONG references = 1;
};

}  // namespace gui::win32
