// An accessibility client in a process of its own, as a Windows screen reader is: it hooks the
// system's accessibility events out of context and, for each event of a Murvik form, reads the
// object's role and name through AccessibleObjectFromEvent. One line per event on the standard
// output, tab-separated:
//   arrival  milliseconds-since-start  event  object-id  child-id  role  name
// The time is taken as the event arrives. Reading the name waits for the clock's answer, and
// meanwhile the system hands this thread the events that came next, so lines can come out of
// order: arrival numbers them as they came. The first line is "ready" once the hook is set. It
// runs until it is ended.

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

#include "win_event_listener.h"

namespace {

ULONGLONG started = 0;
unsigned long arrivals = 0;

const char* EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_NAMECHANGE: return "namechange";
    case EVENT_SYSTEM_ALERT: return "alert";
    case 0x8019: return "liveregion";
    case EVENT_OBJECT_CREATE: return "create";
    case EVENT_OBJECT_DESTROY: return "destroy";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_STATECHANGE: return "statechange";
    case EVENT_OBJECT_LOCATIONCHANGE: return "locationchange";
    case EVENT_OBJECT_REORDER: return "reorder";
    case EVENT_SYSTEM_FOREGROUND: return "foreground";
    default: return nullptr;
  }
}

// Text a client can print: "<none>" for a null name.
std::string Printable(BSTR text) { return text == nullptr ? "<none>" : Utf8(text); }

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
  if (!IsMurvikForm(window)) return;
  const unsigned long arrival = ++arrivals;
  const ULONGLONG at = GetTickCount64() - started;
  const char* eventName = EventName(event);
  std::string label = eventName != nullptr ? eventName : "0x" + std::to_string(event);
  long role = -1;
  std::string name = "<no object>";
  IAccessible* accessible = nullptr;
  VARIANT target{};
  const HRESULT found = AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                                  static_cast<DWORD>(child), &accessible, &target);
  if (SUCCEEDED(found) && accessible != nullptr) {
    BSTR text = nullptr;
    const HRESULT named = accessible->get_accName(target, &text);
    name = SUCCEEDED(named) ? Printable(text) : "<name error " + std::to_string(named) + ">";
    SysFreeString(text);
    VARIANT roleValue{};
    if (SUCCEEDED(accessible->get_accRole(target, &roleValue)) && roleValue.vt == VT_I4) {
      role = roleValue.lVal;
    }
    VariantClear(&roleValue);
    VariantClear(&target);
    accessible->Release();
  } else {
    name = "<object error " + std::to_string(found) + ">";
  }
  std::printf("%lu\t%llu\t%s\t%ld\t%ld\t%ld\t%s\n", arrival, at, label.c_str(),
              static_cast<long>(object), static_cast<long>(child), role, name.c_str());
  std::fflush(stdout);
}

}  // namespace

int main() {
  started = GetTickCount64();
  return ListenToWinEvents("msaa_listener", &OnEvent);
}
