/*
 * Loads the real form description into TForm1 on a fake backend, then sends key, mouse, menu and
 * window events through the interfaces the form registered there. The results are read back from
 * the backend's form state, sounds and flashes, and from the form's own components. CreateForm has
 * to run before any event is sent, because the event interfaces come into being with the form.
 * Time moves only when a test advances the backend's clock.
 */
#include <gtest/gtest.h>

#include "countdown/Countdown.h"
#include "form/Unit1.h"
#include "support/FakeBackend.h"

namespace {

using gui::TFormBorderStyle;

// The real form description loaded into TForm1 on a backend without windows.
class Form1Test : public ::testing::Test {
 protected:
  // The raw pointer is kept so tests can inspect the backend after the application owns it.
  // Members are initialised in declaration order, so backend must stay declared above application.
  Form1Test()
      : backend(new fake::Backend),  // NOLINT: the application takes ownership just below
        application(std::unique_ptr<gui::Backend>(backend)) {
    countdown::CountdownState = {};
    // The description has to be in place before CreateForm looks it up; the resource name is the
    // form's class name in capitals.
    backend->Resources["RCDATA/TFORM1"] = fake::ReadFile(MURVIK_SOURCE_DIR "/src/form/Unit1.dfm");
  }
  // The form is created here and not in the constructor, because a virtual call from a base
  // constructor would not reach a derived fixture's BeforeCreate.
  void SetUp() override {
    BeforeCreate(backend->Form);
    application.CreateForm(form);
  }
  // The window system as the session has it, before the form exists.
  virtual void BeforeCreate(fake::FormState& /*window*/) {}
  ~Form1Test() override { countdown::CountdownState = {}; }
  Form1Test(const Form1Test&) = delete;
  Form1Test& operator=(const Form1Test&) = delete;
  Form1Test(Form1Test&&) = delete;
  Form1Test& operator=(Form1Test&&) = delete;

  // Dereferences a pointer that is set once the form exists, so it must not be used in
  // BeforeCreate.
  gui::FormEvents& Keys() { return *backend->Form.Events; }
  gui::ControlEvents& LabelMouse() { return *backend->Form.LabelEvents.at(0); }
  fake::LabelState& Label() { return *backend->Form.Labels.at(0); }

  // Both halves are needed: the label clicks on the release, and only if the button comes up over
  // it. The flag of MouseDown marks a double click's second press, while that of MouseUp says the
  // pointer is on the label.
  void Click() {
    LabelMouse().MouseDown(gui::TMouseButton::mbLeft, false);
    LabelMouse().MouseUp(gui::TMouseButton::mbLeft, true);
  }
  // The second press is reported as a double and raises the double click at once; the release
  // after it adds no further click.
  void DoubleClick() {
    Click();
    LabelMouse().MouseDown(gui::TMouseButton::mbLeft, true);
    LabelMouse().MouseUp(gui::TMouseButton::mbLeft, true);
  }
  // Opens the menu first, as a user would, and then picks by position from zero: 0 is
  // "Terugzetten", 1 "Altijd boven", 2 "Transparant".
  void ChooseMenuItem(std::size_t index) {
    Keys().ContextPopup({10, 10});
    backend->Form.MenuEvents->ItemChosen(index);
  }

  fake::Backend* backend;
  gui::TApplication application;
  // Null until CreateForm fills it in during SetUp.
  TForm1* form = nullptr;
};

TEST_F(Form1Test, StartsWithZeroTheCaptionTheFiveLineHintAndTheTimerOff) {
  EXPECT_EQ(Label().Text, " 0:00");
  EXPECT_EQ(backend->Form.Caption, "Murvik");
  EXPECT_EQ(Label().Hint,
            "PgUp or PgDn\rgebruik +/- toetsen\rKlik\rof Dubbel Klik\rof Rechter muisknop");
  EXPECT_TRUE(Label().ShowHint);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->Timer1->Interval(), 60000U);
  EXPECT_TRUE(backend->Form.Visible);
  EXPECT_EQ(Label().Font.Height, -265);
  // The height is in pixels and the size in points: 265 * 72 / 96 = 198.75, rounded to 199.
  EXPECT_EQ(form->Label1->Font.Size(), 199);
}

TEST_F(Form1Test, ARightClickOpensTheThreeItemMenuUncheckedWhereThePointerIs) {
  Keys().ContextPopup({5, 5});
  // The first flag of each item is its check mark and the second whether it can be chosen.
  EXPECT_EQ(backend->Form.MenuShown,
            (std::vector<gui::MenuItemView>{{"Terugzetten", false, true},
                                            {"Altijd boven", false, true},
                                            {"Transparant", false, true}}));
  EXPECT_EQ(backend->Form.MenuAt, (gui::TPoint{5, 5}));
}

// The label sits at (8, 8) of the client area, which starts at the fake screen's (300, 200).
TEST_F(Form1Test, TheKeyboardsMenuOpensAtTheTopLeftOfTheDigits) {
  Keys().KeyboardContextPopup();
  EXPECT_EQ(backend->Form.MenuShown.size(), 3U);
  EXPECT_EQ(backend->Form.MenuAt, (gui::TPoint{308, 208}));
}

TEST_F(Form1Test, PageKeysSetTheTimeAndTheReleaseStartsTheTimer) {
  gui::Word key = gui::vk::Prior;
  // Three key-downs without a release stand for a key held long enough to repeat; the timer stays
  // off until the key comes up.
  for (int i = 0; i < 3; ++i) Keys().KeyDown(key, 0);
  EXPECT_EQ(backend->Form.Caption, "Murvik T: 0:03");
  EXPECT_FALSE(form->Timer1->Enabled());
  Keys().KeyUp(key, 0);
  EXPECT_TRUE(form->Timer1->Enabled());
  // Three periods of 60000 ms give three ticks, and the third one raises the alarm.
  backend->Time.Advance(3 * 60000);
  EXPECT_EQ(Label().Text, " 0:00");
  EXPECT_EQ(Label().Font.Color, gui::clRed);
  ASSERT_EQ(backend->Sounds.size(), 1U);
  EXPECT_EQ(backend->Sounds[0], "alarm");
  EXPECT_EQ(backend->Form.Flashes.back().What, gui::Attention::Ask);
  // The backend keeps the raw request next to its reading of it: flags 7 arrive as Ask, and the
  // reset's flags 0 further down as Stop.
  EXPECT_EQ(backend->Form.Flashes.back().AsMade.Flags, 7U);
  EXPECT_EQ(backend->Form.Flashes.back().AsMade.Window, form->Handle());
  EXPECT_FALSE(form->Timer1->Enabled());

  ChooseMenuItem(0);  // Terugzetten
  EXPECT_EQ(Label().Text, " 0:03");
  EXPECT_EQ(Label().Font.Color, gui::clBlack);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(backend->Form.Flashes.back().What, gui::Attention::Stop);
}

// The library finds the form by the window the request names, and plays only its own
// module's sounds; what it cannot place reaches no backend.
TEST_F(Form1Test, AlarmRequestsReachOnlyTheFormAndModuleTheyName) {
  // Its address serves as a handle that belongs to no form and no module; the value is never read.
  int elsewhere = 0;
  const gui::FlashRequest ask{sizeof(gui::FlashRequest), form->Handle(), 7, 60, 500};
  gui::FlashRequest foreign = ask;
  foreign.Window = &elsewhere;
  gui::FlashRequest none = ask;
  none.Window = nullptr;
  EXPECT_FALSE(application.FlashWindow(foreign));
  EXPECT_FALSE(application.FlashWindow(none));
  EXPECT_TRUE(backend->Form.Flashes.empty());
  EXPECT_TRUE(application.FlashWindow(ask));
  EXPECT_EQ(backend->Form.Flashes.size(), 1U);

  const gui::SoundRequest other{"alarm", &elsewhere, gui::SND_RESOURCE | gui::SND_ASYNC};
  EXPECT_FALSE(application.PlaySound(other));
  EXPECT_TRUE(backend->Sounds.empty());
  const gui::SoundRequest own{"alarm", backend->ModuleInstance(),
                              gui::SND_RESOURCE | gui::SND_ASYNC};
  EXPECT_TRUE(application.PlaySound(own));
  EXPECT_EQ(backend->Sounds, std::vector<std::string>{"alarm"});
}

// FormKeyUp sees the release of every key, so it has to tell the page keys apart; otherwise
// changing the digit size would start the clock.
TEST_F(Form1Test, KeyUpOfOtherKeysDoesNotStartTheTimer) {
  Keys().KeyUp(gui::vk::Add, 0);
  Keys().KeyUp(gui::vk::Escape, 0);
  EXPECT_FALSE(form->Timer1->Enabled());
}

// The key-downs are sent before the typed characters, as a real key press delivers them. Start and
// Expected are sizes in points.
struct SizeCase {
  const char* What;
  int Start;
  std::vector<gui::Word> KeyDowns;
  std::string Typed;
  int Expected;
};

TEST_F(Form1Test, DigitSizeFollowsThePlusAndMinusKeys) {
  // A keypad key counts twice, once as key-down and once as character, so 199 becomes 201; a main
  // keyboard key counts by its character alone and gives 200. The size never drops below 1: from
  // 2, the keypad minus goes to 1 and its character is held there. Growth is not limited by the
  // window.
  const SizeCase cases[] = {
      {"keypad plus: key-down and character", 199, {gui::vk::Add}, "+", 201},
      {"keypad minus: key-down and character", 199, {gui::vk::Subtract}, "-", 197},
      {"main keyboard plus", 199, {gui::vk::OemPlus}, "+", 200},
      {"main keyboard minus", 199, {gui::vk::OemMinus}, "-", 198},
      {"keypad minus at one point", 1, {gui::vk::Subtract}, "-", 1},
      {"minus character at one point", 1, {}, "-", 1},
      {"keypad minus at two points", 2, {gui::vk::Subtract}, "-", 1},
      {"other characters keep the size", 37, {'A'}, "a", 37},
      {"page up changes no size", 37, {gui::vk::Prior}, "", 37},
      {"far beyond the window", 2000, {gui::vk::Add}, "+", 2002},
  };
  for (const auto& c : cases) {
    // All cases share one form, so each sets its own starting size.
    form->Label1->Font.SetSize(c.Start);
    for (gui::Word key : c.KeyDowns) Keys().KeyDown(key, 0);
    for (char ch : c.Typed) Keys().KeyPress(ch);
    EXPECT_EQ(form->Label1->Font.Size(), c.Expected) << c.What;
    // The pixel height must follow the point size: 201 points give 201 * 96 / 72 = 268, stored as
    // -268.
    EXPECT_EQ(Label().Font.Height, -gui::MulDiv(c.Expected, 96, 72)) << c.What;
  }
}

TEST_F(Form1Test, AClickTogglesTheBorder) {
  Click();
  EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsNone);
  Click();
  EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsSizeable);
  // Only the left button clicks.
  LabelMouse().MouseDown(gui::TMouseButton::mbRight, false);
  LabelMouse().MouseUp(gui::TMouseButton::mbRight, true);
  EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsSizeable);
}

TEST_F(Form1Test, ADoubleClickIsOneClickThenOneSchemeChange) {
  // The first release toggles the border and the second press changes the colours. A second double
  // click therefore brings both back.
  DoubleClick();
  EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsNone);
  EXPECT_EQ(backend->Form.Color, gui::clBlack);
  EXPECT_EQ(Label().Color, gui::clBlack);
  // The label has a colour of its own now and no longer takes the form's.
  EXPECT_FALSE(Label().ParentColor);
  EXPECT_EQ(Label().Font.Color, gui::clWhite);

  DoubleClick();
  EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsSizeable);
  EXPECT_EQ(backend->Form.Color, gui::clBtnFace);
  EXPECT_EQ(Label().Color, gui::clBtnFace);
  EXPECT_EQ(Label().Font.Color, gui::clBlack);
}

// The colours still alternate, black on the first and third double click, but the border must not
// alternate with them as it does on a window of normal size.
TEST_F(Form1Test, ADoubleClickOnAMaximizedWindowAlwaysEndsBorderless) {
  backend->Form.WindowState = gui::TWindowState::wsMaximized;
  for (int i = 0; i < 4; ++i) {
    DoubleClick();
    EXPECT_EQ(backend->Form.BorderStyle, TFormBorderStyle::bsNone) << "double click " << i + 1;
    EXPECT_EQ(backend->Form.Color, i % 2 == 0 ? gui::clBlack : gui::clBtnFace);
  }
}

TEST_F(Form1Test, TheDarkSchemeTurnsDarkDigitsAfterAPageKeyAndTheNextDoubleClickGoesLight) {
  DoubleClick();
  Keys().KeyDown(gui::vk::Prior, 0);
  // The digits are no longer white although the form is still black, so the next double click
  // cannot judge the scheme by white digits.
  EXPECT_EQ(Label().Font.Color, gui::clWindowText);
  EXPECT_EQ(backend->Form.Color, gui::clBlack);
  DoubleClick();
  EXPECT_EQ(backend->Form.Color, gui::clBtnFace);
}

TEST_F(Form1Test, MenuChecksFlipBeforeTheirHandlersRun) {
  // The handler relies on Checked already holding the new value, which it applies to the window.
  ChooseMenuItem(1);
  EXPECT_TRUE(form->AlwaysonTop1->Checked);
  EXPECT_EQ(backend->Form.FormStyle, gui::TFormStyle::fsStayOnTop);
  ChooseMenuItem(2);
  EXPECT_TRUE(form->Transparent->Checked);
  EXPECT_TRUE(backend->Form.Transparent);
  EXPECT_EQ(backend->Form.TransparentKey, gui::clBlack);

  // MenuShown is a snapshot taken when the menu opens. The last one predates the choice of item 2,
  // so the menu is opened again before its marks are read.
  Keys().ContextPopup({1, 1});
  EXPECT_TRUE(backend->Form.MenuShown[1].Checked);
  EXPECT_TRUE(backend->Form.MenuShown[2].Checked);
  EXPECT_FALSE(backend->Form.MenuShown[0].Checked);

  ChooseMenuItem(1);
  ChooseMenuItem(2);
  EXPECT_EQ(backend->Form.FormStyle, gui::TFormStyle::fsNormal);
  EXPECT_FALSE(backend->Form.Transparent);
  EXPECT_FALSE(form->Transparent->Checked);
}

// A session whose window system cannot keep a window above others (a native Wayland window).
class Form1WithoutStayOnTop : public Form1Test {
  // Set before the form exists, so the item has to be grey without any change event.
  void BeforeCreate(fake::FormState& window) override { window.CanStayOnTop = false; }
};

TEST_F(Form1WithoutStayOnTop, AltijdBovenIsGreyAndUncheckedFromTheStartAndDoesNothing) {
  Keys().ContextPopup({1, 1});
  EXPECT_EQ(backend->Form.MenuShown,
            (std::vector<gui::MenuItemView>{{"Terugzetten", false, true},
                                            {"Altijd boven", false, false},
                                            {"Transparant", false, true}}));
  ChooseMenuItem(1);
  EXPECT_FALSE(form->AlwaysonTop1->Checked);
  EXPECT_EQ(form->FormStyle(), gui::TFormStyle::fsNormal);
  EXPECT_EQ(backend->Form.FormStyle, gui::TFormStyle::fsNormal);
  ChooseMenuItem(2);  // the other items go on as before
  EXPECT_TRUE(form->Transparent->Checked);
}

// A window manager that goes, comes back, and is replaced by one without the above state,
// while the clock runs: the item follows, and its check mark shows what the window gets.
TEST_F(Form1Test, AltijdBovenFollowsTheWindowManagerWhileTheClockRuns) {
  // Available and Choose are what happens; the other three are what must hold afterwards.
  struct Step {
    bool Available;
    bool Choose;  // the user chooses "Altijd boven" after the change
    bool Enabled;
    bool Checked;
    gui::TFormStyle Style;
  };
  // The steps build on one another in a single form. The last one shows that the choice made in
  // the first survived both the outage and the greyed attempt: choosing the item again turns it
  // off instead of on.
  const Step steps[] = {
      {true, true, true, true, gui::TFormStyle::fsStayOnTop},
      {false, false, false, false, gui::TFormStyle::fsNormal},  // gone
      {true, false, true, true, gui::TFormStyle::fsStayOnTop},  // back: the choice holds
      {false, true, false, false, gui::TFormStyle::fsNormal},   // greyed: choosing does nothing
      {true, true, true, false, gui::TFormStyle::fsNormal},     // the user turns it off
  };
  int index = 0;
  for (const auto& step : steps) {
    // The event carries no value, so the new state must be in place before it is raised.
    backend->Form.CanStayOnTop = step.Available;
    backend->Form.Events->StayOnTopChanged();
    if (step.Choose) ChooseMenuItem(1);
    Keys().ContextPopup({1, 1});
    EXPECT_EQ(backend->Form.MenuShown[1].Enabled, step.Enabled) << "step " << index;
    EXPECT_EQ(backend->Form.MenuShown[1].Checked, step.Checked) << "step " << index;
    EXPECT_EQ(form->FormStyle(), step.Style) << "step " << index;
    ++index;
  }
}

TEST_F(Form1Test, ClosingTheWindowEndsTheMessageLoop) {
  // Run returns at once on this backend and leaves Running set, which lets the test send the close
  // event afterwards.
  application.Run();
  ASSERT_TRUE(backend->Running);
  Keys().Closed();
  EXPECT_FALSE(backend->Running);
}

}  // namespace
