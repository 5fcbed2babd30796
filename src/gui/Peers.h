#pragma once

// The small interface between the portable components and one platform backend. Units are
// the form's design pixels (96 per inch); the backend scales them to the screen. Keys are
// virtual-key codes; colours are TColor values.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/Types.h"

namespace gui {

struct FlashRequest;

struct FontSpec {
  std::string Name;
  int Height = 0;  // pixels; negative means the height of the characters without leading
  TColor Color = clWindowText;
  bool operator==(const FontSpec&) const = default;
};

// What a form's window reports to its component. Where the keyboard's menu opens and what a
// press away from the labels does to them are the component's rules.
class FormEvents {
 public:
  virtual void KeyDown(Word key, TShiftState shift) = 0;
  virtual void KeyUp(Word key, TShiftState shift) = 0;
  virtual void KeyPress(char key) = 0;
  // The menu asked for with the pointer, at that point of the screen.
  virtual void ContextPopup(TPoint screen) = 0;
  // The menu asked for from the keyboard (the menu key, Shift+F10): no point to open at.
  virtual void KeyboardContextPopup() = 0;
  // A press or double press of a button on the form, away from its labels.
  virtual void MouseDown(TMouseButton button) = 0;
  // Whether the window can stay above others may have changed (a window manager started, gone
  // or replaced): FormPeer::CanStayOnTop answers anew.
  virtual void StayOnTopChanged() = 0;
  virtual void Closed() = 0;

 protected:
  ~FormEvents() = default;
};

// What a control reports: every press of a button on it (a double-press is the second press of
// a double click) and the release that follows, and whether that release is on the control.
// What makes a click is the control's rule, not the platform's. A lost mouse capture is a
// release off the control.
class ControlEvents {
 public:
  virtual void MouseDown(TMouseButton button, bool doublePress) = 0;
  virtual void MouseUp(TMouseButton button, bool onControl) = 0;

 protected:
  ~ControlEvents() = default;
};

class LabelPeer {
 public:
  virtual ~LabelPeer() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  // parentColor: paint with the form's colour rather than own.
  virtual void SetColor(TColor color, bool parentColor) = 0;
  virtual void SetPosition(TPoint topLeft) = 0;
  virtual void SetHint(const std::string& hint, bool showHint) = 0;
};

struct MenuItemView {
  std::string Caption;
  bool Checked = false;
  bool Enabled = true;
  bool operator==(const MenuItemView&) const = default;
};

class MenuEvents {
 public:
  virtual void ItemChosen(std::size_t index) = 0;

 protected:
  ~MenuEvents() = default;
};

class PopupMenuPeer {
 public:
  virtual ~PopupMenuPeer() = default;
  // Shows the menu and returns; a chosen item comes back through MenuEvents.
  virtual void Popup(TPoint screen, const std::vector<MenuItemView>& items) = 0;
};

class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual std::unique_ptr<LabelPeer> CreateLabel(ControlEvents& events) = 0;
  virtual std::unique_ptr<PopupMenuPeer> CreatePopupMenu(MenuEvents& events) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetClientSize(TSize size) = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void SetBorderStyle(TFormBorderStyle style) = 0;
  virtual void SetFormStyle(TFormStyle style) = 0;
  virtual void SetTransparentColor(bool enabled, TColor key) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Repaint() = 0;
  [[nodiscard]] virtual TWindowState WindowState() const = 0;
  [[nodiscard]] virtual HWND Handle() const = 0;
  // A point of the client area, in design pixels, on the screen (as ContextPopup reports it).
  [[nodiscard]] virtual TPoint ClientToScreen(TPoint client) const = 0;
  // Whether the window system keeps this window above others when its style asks for it.
  [[nodiscard]] virtual bool CanStayOnTop() const = 0;
  // Asks for the user's attention until stopped, or stops asking. asMade is the request that
  // this means, naming this window, for a platform whose own call takes it as it is.
  virtual bool Flash(Attention what, const FlashRequest& asMade) = 0;
};

class TimerEvents {
 public:
  virtual void Wake() = 0;

 protected:
  ~TimerEvents() = default;
};

// One pending wake-up at an absolute time of a clock that keeps counting while the machine
// sleeps. A deadline already passed wakes at once, through the message loop.
class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  [[nodiscard]] virtual std::int64_t NowMs() const = 0;
  virtual void WakeAt(std::int64_t deadlineMs) = 0;
  virtual void Cancel() = 0;
};

}  // namespace gui
