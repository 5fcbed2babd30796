#pragma once

#include <windows.h>

#include <oleacc.h>
#include <unknwn.h>

#include <memory>
#include <optional>
#include <vector>

namespace gui::win32 {

class Win32LabelPeer;
class ClientAccessible;

// The interface's id from its declaration: the 64-bit import library of oleacc gives the name
// IID_IAccessible to a jump into the DLL, not to the id.
inline const IID& AccessibleInterface() { return __uuidof(IAccessible); }

// Holds one reference of a COM object and gives it back when it goes.
struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComReference = std::unique_ptr<Interface, ComReleaser>;

// The form's part in the system's accessibility interface (MSAA, which Windows screen readers
// read): its client area with one child per label, static text named by the label's text, and
// the events that tell a listening client of each new text. The COM object is made only when
// a client first asks the window for it; until then the form pays nothing but the events,
// which the system drops when no one listens.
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

 private:
  const std::vector<Win32LabelPeer*>& labels;
  // The thread's COM apartment, entered on the first request, which handing the object over
  // needs; left again only when this call entered it.
  bool leaveApartment = false;
  ComReference<ClientAccessible> object;
};

// The window asks for the user's attention (the alarm): the same moment as an accessibility
// alert on its client area, which is named by the window's caption.
void RaiseAlert(::HWND window);

}  // namespace gui::win32
