#include "gui/win32/Win32Announcer.h"

#include <uiautomationcore.h>

#include "gui/Exception.h"
#include "gui/win32/Win32SystemLibrary.h"
#include "gui/win32/Win32WindowClass.h"

namespace gui::win32 {
namespace {

constexpr const char* AnnouncerClass = "MurvikAnnouncer";
// The notification call and its values, from Windows 10 version 1709 on; the headers of the
// build's target do not have them.
enum class NotificationKind { Other = 4 };
enum class NotificationProcessing { ImportantAll = 0 };
using RaiseNotificationCall = HRESULT(WINAPI*)(IRawElementProviderSimple*, NotificationKind,
                                               NotificationProcessing, BSTR, BSTR);
// The calls of uiautomationcore.dll used here, as documented (its header does not compile as
// C++ with this compiler).
using HostProviderCall = HRESULT(WINAPI*)(::HWND, IRawElementProviderSimple**);
using ReturnProviderCall = LRESULT(WINAPI*)(::HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using DisconnectProviderCall = HRESULT(WINAPI*)(IRawElementProviderSimple*);
constexpr LONG UiaRootObjectId = -25;
constexpr PROPERTYID NamePropertyId = 30005;
constexpr PROPERTYID ControlTypePropertyId = 30003;
constexpr long TextControlTypeId = 50020;

RaiseNotificationCall RaiseNotification() {
  static const auto call =
      UiAutomationLibrary().Find<RaiseNotificationCall>("UiaRaiseNotificationEvent");
  return call;
}

}  // namespace

// The child window's UI Automation element: text named by the last announcement, hosted by
// the window, which gives it its place in the tree.
class NotificationProvider final : public ComObject<IRawElementProviderSimple> {
 public:
  explicit NotificationProvider(::HWND host) : window(host) {}

  void SetText(const std::wstring& announced) { text = announced; }

  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (options == nullptr) return E_POINTER;
    // Called on this thread, as the window's messages are.
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
    if (pattern == nullptr) return E_POINTER;
    *pattern = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    *value = VARIANT{};
    if (property == NamePropertyId) {
      value->bstrVal = ToBstr(text);
      if (value->bstrVal == nullptr) return E_OUTOFMEMORY;
      value->vt = VT_BSTR;
    } else if (property == ControlTypePropertyId) {
      value->vt = VT_I4;
      value->lVal = TextControlTypeId;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (host == nullptr) return E_POINTER;
    *host = nullptr;
    static const auto hostProvider =
        UiAutomationLibrary().Find<HostProviderCall>("UiaHostProviderFromHwnd");
    return hostProvider != nullptr ? hostProvider(window, host) : E_NOTIMPL;
  }

 private:
  ~NotificationProvider() override = default;
  [[nodiscard]] bool Offers(REFIID id) const override {
    return IsEqualIID(id, __uuidof(IRawElementProviderSimple)) != FALSE;
  }

  ::HWND window;
  std::wstring text;
};

Announcer::Announcer() = default;

Announcer::~Announcer() {
  if (provider) {
    static const auto disconnect =
        UiAutomationLibrary().Find<DisconnectProviderCall>("UiaDisconnectProvider");
    if (disconnect != nullptr) disconnect(provider.get());
  }
  window.reset();
  provider.reset();
}

void Announcer::Announce(::HWND form, const std::wstring& text) {
  const RaiseNotificationCall raise = RaiseNotification();
  if (raise == nullptr) return;
  if (!window) {
    const ::HINSTANCE module = GetModuleHandleA(nullptr);
    // An announcement that cannot be made is no reason to stop the alarm.
    try {
      RegisterWindowClass(AnnouncerClass, &WindowProcedure<Announcer>, 0, nullptr);
    } catch (const Exception&) {
      return;
    }
    // Shown but of no size and disabled: in the tree, never seen or clicked.
    window.reset(CreateWindowExA(0, AnnouncerClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                                 0, 0, form, nullptr, module, this));
    if (!window) return;
    // COM's ownership: the object starts with the one reference kept here.
    provider.reset(new NotificationProvider(window.get()));
  }
  provider->SetText(text);
  const UniqueBstr said(ToBstr(text));
  const UniqueBstr activity(ToBstr(std::wstring(L"MurvikAlarm")));
  if (said && activity) {
    raise(provider.get(), NotificationKind::Other, NotificationProcessing::ImportantAll, said.get(),
          activity.get());
  }
}

LRESULT Announcer::Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == UiaRootObjectId && provider) {
    static const auto answer =
        UiAutomationLibrary().Find<ReturnProviderCall>("UiaReturnRawElementProvider");
    if (answer != nullptr) return answer(handle, wParam, lParam, provider.get());
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace gui::win32
