// A screen reader's rules applied from another process, as the two main Windows readers apply
// them to MSAA events (Wine runs no reader, but shows the events): it hooks the events out of
// context and, for each one of a Murvik form, prints what each reader would say.
//   NVDA      drops an event of a window that is neither the foreground window nor topmost;
//             says a focus event's object; says a name change only of its own focus object
//             (the object of the last focus event it took before the change) while that object
//             still has the focus (the client area's get_accFocus, with the keyboard in that
//             window); says an alert only of an object whose role is alert.
//   Narrator  (through the system's MSAA-to-UI-Automation bridge) says a focus event's object
//             in the foreground window, and a live-region change when the object has a live
//             setting, which it reads through UI Automation where the system offers it.
// One line per saying or event on the standard output, tab-separated:
//   arrival  reader  event  text  detail
// reader is "nvda", "narrator" or "event" (every event of the form, said or not: detail is
// the object, child, role and whether the window was in the foreground or topmost). Reading
// an object waits for the clock's answer, and meanwhile events that came next are handed to
// this thread, so lines can come out of order: arrival numbers them as they came. The first
// line is "ready" once the hook is set. It runs until it is ended.

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

#include "win_event_listener.h"

namespace {

constexpr DWORD LiveRegionChanged = 0x8019;
constexpr int LiveSettingPropertyId = 30135;
unsigned long arrivals = 0;

// NVDA's focus object: a name change that came before the focus event is not the focus's.
struct FocusObject {
  HWND window = nullptr;
  LONG objectId = 0;
  LONG childId = 0;
  unsigned long arrival = 0;
};
FocusObject nvdaFocus;

const char* EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_NAMECHANGE: return "namechange";
    case EVENT_SYSTEM_ALERT: return "alert";
    case LiveRegionChanged: return "liveregion";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_SYSTEM_FOREGROUND: return "foreground";
    default: return nullptr;
  }
}

struct Object {
  bool found = false;
  std::string name = "<no object>";
  long role = -1;
};

Object Read(HWND window, LONG objectId, LONG childId) {
  Object result;
  IAccessible* accessible = nullptr;
  VARIANT target{};
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId),
                                       static_cast<DWORD>(childId), &accessible, &target)) ||
      accessible == nullptr) {
    return result;
  }
  result.found = true;
  BSTR text = nullptr;
  if (SUCCEEDED(accessible->get_accName(target, &text)) && text != nullptr) {
    result.name = Utf8(text);
  } else {
    result.name = "<no name>";
  }
  SysFreeString(text);
  VARIANT role{};
  if (SUCCEEDED(accessible->get_accRole(target, &role)) && role.vt == VT_I4)
    result.role = role.lVal;
  VariantClear(&role);
  VariantClear(&target);
  accessible->Release();
  return result;
}

// The child of the client area that has the focus, as the area answers it: -1 where the
// window has not the keyboard or the area names no child of its own.
LONG FocusedChild(HWND window) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) == FALSE ||
      thread.hwndFocus != window) {
    return -1;
  }
  IAccessible* client = nullptr;
  VARIANT self{};
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                       &client, &self)) ||
      client == nullptr) {
    return -1;
  }
  VARIANT focus{};
  LONG child = -1;
  if (SUCCEEDED(client->get_accFocus(&focus)) && focus.vt == VT_I4) child = focus.lVal;
  VariantClear(&focus);
  VariantClear(&self);
  client->Release();
  return child;
}

// The client area's live setting through UI Automation, or "unreadable" where the system
// offers no way (Wine 8: UiaNodeFromHandle is not implemented).
std::string LiveSetting(HWND window) {
  using NodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
  using PropertyValue = HRESULT(WINAPI*)(void*, int, VARIANT*);
  using NodeRelease = BOOL(WINAPI*)(void*);
  static const HMODULE core = LoadLibraryA("uiautomationcore.dll");
  if (core == nullptr) return "unreadable";
  const auto fromHandle = reinterpret_cast<NodeFromHandle>(
      reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaNodeFromHandle")));
  const auto value = reinterpret_cast<PropertyValue>(
      reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaGetPropertyValue")));
  const auto release = reinterpret_cast<NodeRelease>(
      reinterpret_cast<void (*)()>(GetProcAddress(core, "UiaNodeRelease")));
  void* node = nullptr;
  if (fromHandle == nullptr || value == nullptr || release == nullptr ||
      FAILED(fromHandle(window, &node)) || node == nullptr) {
    return "unreadable";
  }
  VARIANT setting{};
  std::string result = "unreadable";
  if (SUCCEEDED(value(node, LiveSettingPropertyId, &setting)) && setting.vt == VT_I4) {
    result = setting.lVal == 2 ? "assertive" : setting.lVal == 1 ? "polite" : "off";
  }
  VariantClear(&setting);
  release(node);
  return result;
}

void Say(unsigned long arrival, const char* reader, const char* event, const std::string& text,
         const std::string& detail) {
  std::printf("%lu\t%s\t%s\t%s\t%s\n", arrival, reader, event, text.c_str(), detail.c_str());
  std::fflush(stdout);
}

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD,
                      DWORD) {
  if (!IsMurvikForm(window)) return;
  const unsigned long arrival = ++arrivals;
  const char* name = EventName(event);
  if (name == nullptr) return;
  const HWND root = GetAncestor(window, GA_ROOT);
  const bool foreground = GetForegroundWindow() == root;
  const bool topmost = (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  const bool nvdaHears = foreground || topmost;
  // Taken before reading the object: events handed in meanwhile must see it in arrival order.
  if (event == EVENT_OBJECT_FOCUS && nvdaHears) nvdaFocus = {window, objectId, childId, arrival};
  const Object object = Read(window, objectId, childId);
  Say(arrival, "event", name, object.name,
      std::to_string(objectId) + " " + std::to_string(childId) + " role " +
          std::to_string(object.role) + (foreground ? " foreground" : "") +
          (topmost ? " topmost" : ""));
  if (!object.found) return;

  if (event == EVENT_OBJECT_FOCUS) {
    if (nvdaHears) Say(arrival, "nvda", name, object.name, "the focus");
    if (foreground) Say(arrival, "narrator", name, object.name, "the focus");
  } else if (event == EVENT_OBJECT_NAMECHANGE) {
    const bool isNvdaFocus = nvdaFocus.arrival < arrival && nvdaFocus.window == window &&
                             nvdaFocus.objectId == objectId && nvdaFocus.childId == childId;
    if (nvdaHears && isNvdaFocus && FocusedChild(window) == childId) {
      Say(arrival, "nvda", name, object.name, "the focus renamed");
    }
  } else if (event == EVENT_SYSTEM_ALERT) {
    if (nvdaHears && object.role == ROLE_SYSTEM_ALERT) {
      Say(arrival, "nvda", name, object.name, "an alert object");
    }
  } else if (event == LiveRegionChanged) {
    const std::string setting = LiveSetting(window);
    // Where the setting cannot be read, the change is reported with that said, for the
    // caller to judge; an "off" setting is never spoken.
    if (setting != "off") Say(arrival, "narrator", name, object.name, "live " + setting);
  }
}

}  // namespace

int main() { return ListenToWinEvents("reader_rules", &OnEvent); }
