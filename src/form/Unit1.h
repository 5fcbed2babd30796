#pragma once

#include <optional>
#include <string>

#include "countdown/CountdownWindow.h"
#include "gui/Application.h"
#include "gui/Form.h"
#include "gui/Label.h"
#include "gui/Menus.h"
#include "gui/Timer.h"

// The clock's one window: the digits, the minute timer and the context menu, built from
// Unit1.dfm, with the handlers that route every event to the countdown or a display command.
class TForm1 : public gui::TForm, public countdown::CountdownWindow {
 public:
  explicit TForm1(gui::TApplication& application) : TForm(application) {}

  [[nodiscard]] const char* ClassName() const override { return "TForm1"; }

  gui::TLabel* Label1 = nullptr;
  gui::TTimer* Timer1 = nullptr;
  gui::TPopupMenu* PopupMenu1 = nullptr;
  gui::TMenuItem* AlwaysonTop1 = nullptr;
  gui::TMenuItem* Reset1 = nullptr;
  gui::TMenuItem* Transparent = nullptr;

  void FormCreate(gui::TObject* Sender);
  void Timer1Timer(gui::TObject* Sender);
  void FormKeyDown(gui::TObject* Sender, gui::Word& Key, gui::TShiftState Shift);
  void FormKeyPress(gui::TObject* Sender, char& Key);
  void Reset1Click(gui::TObject* Sender);
  void Label1DblClick(gui::TObject* Sender);
  void Label1Click(gui::TObject* Sender);
  void AlwaysonTop1Click(gui::TObject* Sender);
  void FormKeyUp(gui::TObject* Sender, gui::Word& Key, gui::TShiftState Shift);
  void TransparentClick(gui::TObject* Sender);

 protected:
  [[nodiscard]] std::optional<gui::EventHandler> FindHandler(const std::string& name) override;
  bool BindComponent(gui::TComponent& component) override;
  void Loaded() override;
  void StayOnTopAvailabilityChanged() override;

 private:
  // "Altijd boven" usable where the window can stay above others, checked while it does.
  void ShowStayOnTop();
  void SetLabelText(const std::string& text) override;
  [[nodiscard]] std::string LabelText() const override;
  void SetFormCaption(const std::string& caption) override;
  void SetDigitColor(gui::TColor color) override;
  void SetTimerEnabled(bool enabled) override;
  void SetTimerInterval(std::uint32_t milliseconds) override;
  void RepaintForm() override;
  [[nodiscard]] gui::HWND FormHandle() const override;
  [[nodiscard]] gui::HINSTANCE ModuleInstance() const override;
  void FlashWindowEx(const gui::FlashRequest& request) override;
  void PlaySoundA(const gui::SoundRequest& request) override;
};

extern TForm1* Form1;
