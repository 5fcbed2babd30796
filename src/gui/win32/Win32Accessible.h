#pragma once

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/win32/Win32Announcer.h"
#include "gui/win32/Win32Com.h"

namespace gui::win32 {

class Win32LabelPeer;
class ClientAccessible;

// The interface's id from its declaration: the 64-bit import library of oleacc gives the name
// IID_IAccessible to a jump into the DLL, not to the id.
inline const IID& AccessibleInterface() { return __uuidof(IAccessible); }

// The form's part in the system's accessibility interface (MSAA, which Windows screen readers
// read, Narrator through the system's bridge to UI Automation): its client area with one
// child per label, static text named by the label's text, the first of them (the digits) the
// focus while the window has the keyboard; after them one alert object, shown from the alarm
// until it is stopped and named by the caption then. Screen readers speak a name change of
// the focus only, and an alert only from an object whose role is alert, so that is where the
// events go. The COM object is made only when a client first asks the window for it; until
// then the form pays nothing but the events, which the system drops when no one listens.
class FormAccessibility {
 public:
  explicit FormAccessibility(const std::vector<Win32LabelPeer*>& labels);
  // Clients may hold the object longer than the form lives: from here on it answers them with
  // an error instead of reading labels that are gone.
  ~FormAccessibility();
  FormAccessibility(const FormAccessibility&) = delete;
  FormAccessibility& operator=(const FormAccessibility&) = delete;
  FormAccessibility(FormAccessibility&&) = delete;
  FormAccessibility& operator=(FormAccessibility&&) = delete;

  // The answer to WM_GETOBJECT for the client area; nothing for any other object, or when the
  // object cannot be handed over, which the system's default handling then answers.
  [[nodiscard]] std::optional<LRESULT> Answer(::HWND window, WPARAM flags, LPARAM objectId);
  // A label's text, and with it its accessible name, changed.
  void NameChanged(::HWND window, const Win32LabelPeer& label) const;
  // The window got the keyboard: the digits are the focus.
  void FocusGained(::HWND window) const;
  // The window asks for the user's attention (the alarm): the alert object shows, named by
  // the caption, and readers that take no MSAA alert are told through the client area's live
  // region and a UI Automation notification.
  void Alert(::HWND window);
  // The alarm is over (Terugzetten, a Page key): the alert object hides again.
  void AlertOver(::HWND window);

  [[nodiscard]] const std::vector<Win32LabelPeer*>& Labels() const { return labels; }
  [[nodiscard]] bool Alerting() const { return alerting; }
  [[nodiscard]] const std::string& AlertName() const { return alertName; }
  // The alert object's child id, after the labels'.
  [[nodiscard]] LONG AlertChild() const { return static_cast<LONG>(labels.size()) + 1; }

 private:
  // The thread's COM apartment, entered when first needed; left again only when this call
  // entered it.
  void EnterApartmentOnce();
  // The client area a live region whose changes are read at once (assertive), set once: when
  // a client first asks or at the first alarm, whichever comes first.
  void SetLiveSettingOnce(::HWND window);

  const std::vector<Win32LabelPeer*>& labels;
  bool apartmentTried = false;
  bool leaveApartment = false;
  bool liveSettingSet = false;
  ::HWND liveSettingWindow = nullptr;
  bool alerting = false;
  std::string alertName;
  ComReference<ClientAccessible> object;
  Announcer announcer;
};

}  // namespace gui::win32
