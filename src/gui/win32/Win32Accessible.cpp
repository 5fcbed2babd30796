#include "gui/win32/Win32Accessible.h"

#include <algorithm>
#include <string>

#include "gui/win32/Win32Label.h"

namespace gui::win32 {
namespace {

// Windows 8's event for a changed live region; older systems' listeners never ask for it.
constexpr DWORD EventLiveRegionChanged = 0x8019;

LONG ChildIdOf(const std::vector<Win32LabelPeer*>& labels, const Win32LabelPeer& label) {
  const auto found = std::find(labels.begin(), labels.end(), &label);
  return found == labels.end() ? CHILDID_SELF : static_cast<LONG>(found - labels.begin()) + 1;
}

// The label's text is in the ANSI code page; a client reads UTF-16.
BSTR ToBstr(const std::string& text) {
  if (text.empty()) return SysAllocString(L"");
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (result != nullptr) MultiByteToWideChar(CP_ACP, 0, text.data(), size, result, length);
  return result;
}

void SetChildId(VARIANT* variant, LONG id) {
  VariantInit(variant);
  variant->vt = VT_I4;
  variant->lVal = id;
}

}  // namespace

// The client area's accessible object. The area itself (its parent, place, state, focus, and
// its name, which is the window's caption) is the system's standard object; the labels are its
// children, plain elements with ids 1..n in the form's order, which this object answers for.
class ClientAccessible final : public IAccessible {
 public:
  ClientAccessible(::HWND owner, const std::vector<Win32LabelPeer*>& formLabels,
                   ComReference<IAccessible> standardObject)
      : window(owner), labels(&formLabels), standard(std::move(standardObject)) {}
  ClientAccessible(const ClientAccessible&) = delete;
  ClientAccessible& operator=(const ClientAccessible&) = delete;
  ClientAccessible(ClientAccessible&&) = delete;
  ClientAccessible& operator=(ClientAccessible&&) = delete;

  void Disconnect() {
    labels = nullptr;
    standard.reset();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
    if (result == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
        IsEqualIID(id, AccessibleInterface())) {
      *result = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;  // COM's ownership: the last reference ends the object
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients call IAccessible directly; there is no type library to script it by.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    return standard->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<LONG>(labels->size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    // The labels are plain elements: the client asks this object about them by id.
    return LabelOf(child) != nullptr ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accName(child, name);
    const Win32LabelPeer* label = LabelOf(child);
    if (label == nullptr) return E_INVALIDARG;
    *name = ToBstr(label->Text());
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Text(child, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accRole(child, role);
    if (LabelOf(child) == nullptr) return E_INVALIDARG;
    SetChildId(role, ROLE_SYSTEM_STATICTEXT);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accState(child, state);
    if (LabelOf(child) == nullptr) return E_INVALIDARG;
    // A label goes with its window: hidden or off the screen when the window is.
    VARIANT self{};
    SetChildId(&self, CHILDID_SELF);
    VARIANT windowState{};
    LONG bits = STATE_SYSTEM_READONLY;
    if (SUCCEEDED(standard->get_accState(self, &windowState)) && windowState.vt == VT_I4) {
      bits |= windowState.lVal & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
    }
    SetChildId(state, bits);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Text(child, help, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (file == nullptr || topic == nullptr) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->get_accHelpTopic(file, child, topic);
    return LabelOf(child) != nullptr ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Text(child, shortcut, &IAccessible::get_accKeyboardShortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    return standard->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    return standard->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, &IAccessible::get_accDefaultAction);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->accSelect(flags, child);
    return LabelOf(child) != nullptr ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->accLocation(left, top, width, height, child);
    const Win32LabelPeer* label = LabelOf(child);
    if (label == nullptr) return E_INVALIDARG;
    const RECT bounds = label->Bounds();
    POINT origin{bounds.left, bounds.top};
    ClientToScreen(window, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = bounds.right - bounds.left;
    *height = bounds.bottom - bounds.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    const LONG count = static_cast<LONG>(labels->size());
    if (IsSelf(start)) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        if (count == 0) return S_FALSE;
        SetChildId(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
        return S_OK;
      }
      return standard->accNavigate(direction, start, end);
    }
    if (LabelOf(start) == nullptr) return E_INVALIDARG;
    LONG next = 0;
    if (direction == NAVDIR_NEXT) next = start.lVal + 1;
    if (direction == NAVDIR_PREVIOUS) next = start.lVal - 1;
    if (next < 1 || next > count) return S_FALSE;
    SetChildId(end, next);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    VariantInit(hit);
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    POINT point{x, y};
    ScreenToClient(window, &point);
    // The last label is drawn on top, so it is the one hit.
    for (auto label = labels->size(); label > 0; --label) {
      const RECT bounds = (*labels)[label - 1]->Bounds();
      if (PtInRect(&bounds, point) != FALSE) {
        SetChildId(hit, static_cast<LONG>(label));
        return S_OK;
      }
    }
    return standard->accHitTest(x, y, hit);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return standard->accDoDefaultAction(child);
    return LabelOf(child) != nullptr ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~ClientAccessible() = default;

  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }

  [[nodiscard]] const Win32LabelPeer* LabelOf(const VARIANT& child) const {
    if (child.vt != VT_I4 || child.lVal < 1 || static_cast<size_t>(child.lVal) > labels->size()) {
      return nullptr;
    }
    return (*labels)[static_cast<size_t>(child.lVal) - 1];
  }

  // A text property the labels do not have: the area's is the standard object's.
  HRESULT Text(const VARIANT& child, BSTR* text,
               HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    if (labels == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child)) return (standard.get()->*property)(child, text);
    return LabelOf(child) != nullptr ? S_FALSE : E_INVALIDARG;
  }

  LONG references = 1;
  ::HWND window;
  const std::vector<Win32LabelPeer*>* labels;
  ComReference<IAccessible> standard;
};

FormAccessibility::FormAccessibility(const std::vector<Win32LabelPeer*>& formLabels)
    : labels(formLabels) {}

FormAccessibility::~FormAccessibility() {
  if (object) {
    object->Disconnect();
    // Proxies in other processes let go of it now rather than when they next call.
    CoDisconnectObject(object.get(), 0);
    object.reset();
  }
  if (leaveApartment) CoUninitialize();
}

std::optional<LRESULT> FormAccessibility::Answer(::HWND window, WPARAM flags, LPARAM objectId) {
  if (static_cast<LONG>(objectId) != OBJID_CLIENT) return std::nullopt;
  if (!object) {
    if (!leaveApartment) {
      const HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      // S_FALSE: entered before, and left once more all the same.
      leaveApartment = SUCCEEDED(entered);
    }
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, AccessibleInterface(),
                                         reinterpret_cast<void**>(&standard)))) {
      return std::nullopt;
    }
    // COM's ownership: the object starts with the one reference kept here.
    object.reset(new ClientAccessible(window, labels, ComReference<IAccessible>(standard)));
  }
  const LRESULT answer = LresultFromObject(AccessibleInterface(), flags, object.get());
  if (answer < 0) return std::nullopt;
  return answer;
}

void FormAccessibility::NameChanged(::HWND window, const Win32LabelPeer& label) const {
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, ChildIdOf(labels, label));
}

void RaiseAlert(::HWND window) {
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EventLiveRegionChanged, window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace gui::win32
