/*
 * Stands in for the platform under test: calls made through the peer interfaces end up as plain
 * values in public structs, which a test reads afterwards. The backend owns the form state and the
 * clock, and the peers it hands out hold references into them, so it has to outlive each form,
 * menu and timer peer. In the other direction, the event pointers stored when a peer is created
 * let a test play the user by calling the library's handlers directly. Nothing happens by itself:
 * time passes only through the clock's methods, and Run merely sets a flag and returns.
 */
#pragma once

// A backend with no windows: it records what the library asks of the platform, lets a test
// drive the timer's clock and play the user's part.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/Backend.h"
#include "gui/Exception.h"
#include "gui/PlatformRequests.h"

namespace fake {

struct LabelState {
  std::string Text;
  gui::FontSpec Font;
  gui::TColor Color = 0;
  bool ParentColor = true;
  gui::TPoint Position;
  std::string Hint;
  bool ShowHint = false;
};

// What the library asked of a form's window at the alarm, and the request that meant it.
struct FlashSeen {
  gui::Attention What;
  gui::FlashRequest AsMade;
};

// The pointers here are borrowed: the event sinks belong to whoever passed them in, and the label
// states to the Form peer, so the entries in Labels dangle once that peer is destroyed.
struct FormState {
  std::string Caption;
  gui::TSize ClientSize;
  gui::TColor Color = 0;
  gui::TFormBorderStyle BorderStyle = gui::TFormBorderStyle::bsSizeable;
  gui::TFormStyle FormStyle = gui::TFormStyle::fsNormal;
  bool Transparent = false;
  gui::TColor TransparentKey = 0;
  bool Visible = false;
  int Repaints = 0;
  gui::TWindowState WindowState = gui::TWindowState::wsNormal;
  gui::TPoint ScreenOrigin{300, 200};
  bool CanStayOnTop = true;
  gui::FormEvents* Events = nullptr;
  std::vector<LabelState*> Labels;
  std::vector<gui::ControlEvents*> LabelEvents;
  std::vector<gui::MenuItemView> MenuShown;
  gui::TPoint MenuAt;
  gui::MenuEvents* MenuEvents = nullptr;
  std::vector<FlashSeen> Flashes;
};

class Label : public gui::LabelPeer {
 public:
  explicit Label(LabelState& state) : s(state) {}
  void SetText(const std::string& text) override { s.Text = text; }
  void SetFont(const gui::FontSpec& font) override { s.Font = font; }
  void SetColor(gui::TColor color, bool parentColor) override {
    s.Color = color;
    s.ParentColor = parentColor;
  }
  void SetPosition(gui::TPoint topLeft) override { s.Position = topLeft; }
  void SetHint(const std::string& hint, bool showHint) override {
    s.Hint = hint;
    s.ShowHint = showHint;
  }

 private:
  LabelState& s;
};

class Menu : public gui::PopupMenuPeer {
 public:
  // The form state has room for one menu's events, so a second menu on the same form replaces the
  // first one's pointer.
  Menu(FormState& state, gui::MenuEvents& own) : s(state) { s.MenuEvents = &own; }
  void Popup(gui::TPoint screen, const std::vector<gui::MenuItemView>& items) override {
    s.MenuShown = items;
    s.MenuAt = screen;
  }

 private:
  FormState& s;
};

class Form : public gui::FormPeer {
 public:
  explicit Form(FormState& state) : s(state) {}
  std::unique_ptr<gui::LabelPeer> CreateLabel(gui::ControlEvents& events) override {
    // Each state is allocated on its own so that its address survives growth of the vector; the
    // Label peer and s.Labels both keep that address. Labels and LabelEvents are filled together,
    // so the same index in both means the same label.
    labels.push_back(std::make_unique<LabelState>());
    s.Labels.push_back(labels.back().get());
    s.LabelEvents.push_back(&events);
    return std::make_unique<Label>(*labels.back());
  }
  std::unique_ptr<gui::PopupMenuPeer> CreatePopupMenu(gui::MenuEvents& events) override {
    return std::make_unique<Menu>(s, events);
  }
  void SetCaption(const std::string& caption) override { s.Caption = caption; }
  void SetClientSize(gui::TSize size) override { s.ClientSize = size; }
  void SetColor(gui::TColor color) override { s.Color = color; }
  void SetBorderStyle(gui::TFormBorderStyle style) override { s.BorderStyle = style; }
  void SetFormStyle(gui::TFormStyle style) override { s.FormStyle = style; }
  void SetTransparentColor(bool enabled, gui::TColor key) override {
    s.Transparent = enabled;
    s.TransparentKey = key;
  }
  void SetVisible(bool visible) override { s.Visible = visible; }
  void Repaint() override { ++s.Repaints; }
  [[nodiscard]] gui::TWindowState WindowState() const override { return s.WindowState; }
  // The state's address serves as a handle that is never null and stays the same as long as the
  // backend lives.
  [[nodiscard]] gui::HWND Handle() const override { return &s; }
  // The window's client area starts at this point of the screen.
  [[nodiscard]] gui::TPoint ClientToScreen(gui::TPoint client) const override {
    // With the default origin of 300,200 the client point 8,8 becomes 308,208.
    return {client.X + s.ScreenOrigin.X, client.Y + s.ScreenOrigin.Y};
  }
  [[nodiscard]] bool CanStayOnTop() const override { return s.CanStayOnTop; }
  bool Flash(gui::Attention what, const gui::FlashRequest& asMade) override {
    s.Flashes.push_back({what, asMade});
    return true;
  }

 private:
  FormState& s;
  std::vector<std::unique_ptr<LabelState>> labels;
};

// A clock the test moves by hand; wake-ups are delivered by Advance, one per due deadline.
struct Clock {
  std::int64_t Now = 1'000'000;
  struct Armed {
    gui::TimerEvents* Events;
    std::int64_t Deadline;
    bool Active;
  };
  std::vector<Armed*> Timers;

  // Moves time forward, delivering each wake-up that falls due in order, as the message loop
  // would, one wake-up per message. Returns how many wake-ups were delivered.
  int Advance(std::int64_t ms) {
    // The end time is fixed before any wake-up runs, and the timers are searched afresh each round
    // because a handler may arm, cancel, create or destroy one. From 1,000,000 with a deadline at
    // 1,060,000, Advance(120000) delivers that wake-up, then a second if the handler re-arms for
    // 1,120,000. A handler that keeps re-arming at or before the current time would never let the
    // loop end.
    const std::int64_t target = Now + ms;
    int delivered = 0;
    while (true) {
      Armed* next = nullptr;
      for (Armed* timer : Timers) {
        if (timer->Active && timer->Deadline <= target &&
            (next == nullptr || timer->Deadline < next->Deadline)) {
          next = timer;
        }
      }
      if (next == nullptr) break;
      // After Sleep a deadline can lie in the past; the maximum keeps the clock from running
      // backwards to it.
      Now = std::max(Now, next->Deadline);
      // Disarmed before the call, so that a WakeAt made from inside Wake stays in force.
      next->Active = false;
      next->Events->Wake();
      ++delivered;
    }
    Now = target;
    return delivered;
  }

  // The machine slept: the clock jumps, and nothing is delivered until it wakes.
  void Sleep(std::int64_t ms) { Now += ms; }
};

class Timer : public gui::TimerPeer {
 public:
  Timer(Clock& clock, gui::TimerEvents& events) : c(clock), armed{&events, 0, false} {
    // The clock keeps the address of a member, which is why the timer can be neither copied nor
    // moved and must take itself off the list when destroyed.
    c.Timers.push_back(&armed);
  }
  ~Timer() override { std::erase(c.Timers, &armed); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  Timer(Timer&&) = delete;
  Timer& operator=(Timer&&) = delete;

  [[nodiscard]] std::int64_t NowMs() const override { return c.Now; }
  void WakeAt(std::int64_t deadlineMs) override {
    armed.Deadline = deadlineMs;
    armed.Active = true;
    // Counts every arming, including one that only replaces a pending deadline; Cancel leaves it
    // alone.
    ++Arms;
  }
  void Cancel() override { armed.Active = false; }
  [[nodiscard]] bool Active() const { return armed.Active; }
  int Arms = 0;

 private:
  Clock& c;
  Clock::Armed armed;
};

class Backend : public gui::Backend {
 public:
  // Resources by "TYPE/NAME", upper case.
  std::map<std::string, std::string> Resources;
  // There is one state for all forms: creating another form replaces Events and adds its labels
  // after the earlier ones.
  FormState Form;
  Clock Time;
  // The sound resources played, by name.
  std::vector<std::string> Sounds;
  std::vector<std::string> Messages;
  bool Running = false;
  std::string Title;

  std::unique_ptr<gui::FormPeer> CreateForm(gui::FormEvents& events) override {
    Form.Events = &events;
    return std::make_unique<fake::Form>(Form);
  }
  std::unique_ptr<gui::TimerPeer> CreateTimer(gui::TimerEvents& events) override {
    return std::make_unique<Timer>(Time, events);
  }
  void SetTitle(const std::string& title) override { Title = title; }
  void Run() override { Running = true; }
  void Terminate() override { Running = false; }
  void ShowMessage(const std::string& title, const std::string& message) override {
    Messages.push_back(title + ": " + message);
  }
  [[nodiscard]] std::vector<std::byte> LoadResource(const std::string& type,
                                                    const std::string& name) override {
    std::string key = type + "/" + name;
    // The lookup ignores the case of the request but not of the stored keys: "rcdata/TForm1" finds
    // "RCDATA/TFORM1", while an entry stored in lower case is never found. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = Resources.find(key);
    if (found == Resources.end()) throw gui::Exception("resource " + key + " is missing");
    std::vector<std::byte> bytes;
    for (const char c : found->second) bytes.push_back(static_cast<std::byte>(c));
    return bytes;
  }
  [[nodiscard]] gui::HINSTANCE ModuleInstance() const override { return const_cast<Clock*>(&Time); }
  bool PlaySoundResource(const std::string& name) override {
    Sounds.push_back(name);
    return true;
  }
};

inline std::string ReadFile(const std::string& path) {
  // Binary mode keeps line endings and other bytes as they are on disk; an empty file gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw gui::Exception("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace fake
