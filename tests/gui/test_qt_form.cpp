// The real form on the Qt backend, in-process: what loading the description gives, and what
// real Qt input events turn into.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <initializer_list>
#include <optional>
#include <vector>

#include "countdown/Countdown.h"
#include "form/Unit1.h"
#include "gui/Application.h"
#include "gui/Backend.h"
#include "gui/qt/QtKeys.h"
#include "gui/qt/session/WindowSystem.h"
#include "gui/qt/x11/ClientAreaKeeper.h"

namespace {

class QtForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    application = std::make_unique<gui::TApplication>(gui::CreatePlatformBackend()).release();
    application->SetTitle("Murvik");
    application->CreateForm(Form1);
  }
  static void TearDownTestSuite() {
    delete application;  // NOLINT: the suite owns the one application
    application = nullptr;
  }

  static QWidget& Window() { return *static_cast<QWidget*>(Form1->Handle()); }
  static QLabel& Digits() { return *Window().findChild<QLabel*>(); }
  static QColor DigitColor() { return Digits().palette().color(QPalette::WindowText); }

  static QMenu* OpenMenuAt(QWidget& target, QPoint where) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, target.mapToGlobal(where));
    QApplication::sendEvent(&target, &event);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  static inline gui::TApplication* application = nullptr;
};

TEST_F(QtForm, LoadsTheWindowAsDescribed) {
  EXPECT_EQ(Window().windowTitle(), "Murvik");
  EXPECT_EQ(Window().size(), QSize(698, 335));
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Digits().text(), " 0:00");
  EXPECT_EQ(Digits().pos(), QPoint(8, 8));
  EXPECT_EQ(Digits().font().pixelSize(), 265);
  EXPECT_EQ(Digits().size(), Digits().sizeHint());  // sized to its text
  EXPECT_EQ(Window().palette().color(QPalette::Window),
            QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(DigitColor(), QGuiApplication::palette().color(QPalette::WindowText));
  EXPECT_EQ(Digits().toolTip(),
            "PgUp or PgDn\ngebruik +/- toetsen\nKlik\nof Dubbel Klik\nof Rechter muisknop");
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 60000U);
}

TEST_F(QtForm, TheSameMenuOpensOverTheDigitsAndOverTheEmptyWindow) {
  for (QWidget* target : {static_cast<QWidget*>(&Digits()), &Window()}) {
    QMenu* menu = OpenMenuAt(*target, target == &Window() ? QPoint(600, 320) : QPoint(20, 20));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* action : menu->actions()) {
      captions << action->text();
      EXPECT_FALSE(action->isChecked());
    }
    EXPECT_EQ(captions, QStringList({"Terugzetten", "Altijd boven", "Transparant"}));
    menu->close();
  }
}

TEST_F(QtForm, TheMenuKeyAndShiftF10OpenTheMenuAtTheDigits) {
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    QTest::keyClick(&Window(), key, modifiers);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "key " << key;
    EXPECT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->pos(), Digits().mapToGlobal(QPoint(0, 0)));
    menu->close();
  }
  EXPECT_EQ(Form1->Label1->Font.Size(), 199);  // and they are no size keys
}

TEST_F(QtForm, ChoosingACheckItemShowsItsMarkNextTime) {
  QMenu* menu = OpenMenuAt(Window(), {600, 320});
  ASSERT_NE(menu, nullptr);
  menu->actions().at(1)->trigger();
  menu->close();
  QApplication::processEvents();
  EXPECT_TRUE(Form1->AlwaysonTop1->Checked);
  menu = OpenMenuAt(Window(), {600, 320});
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().at(1)->isChecked());
  menu->actions().at(1)->trigger();
  menu->close();
  QApplication::processEvents();
  EXPECT_FALSE(Form1->AlwaysonTop1->Checked);
}

struct KeyCase {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  gui::Word Expected;
};

TEST_F(QtForm, TellsKeypadKeysFromTheMainKeyboard) {
  const KeyCase cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, gui::vk::Add},
      {Qt::Key_Minus, Qt::KeypadModifier, gui::vk::Subtract},
      {Qt::Key_Plus, Qt::ShiftModifier, gui::vk::OemPlus},
      {Qt::Key_Minus, Qt::NoModifier, gui::vk::OemMinus},
      {Qt::Key_PageUp, Qt::NoModifier, gui::vk::Prior},
      {Qt::Key_PageDown, Qt::NoModifier, gui::vk::Next},
      {Qt::Key_PageUp, Qt::KeypadModifier, gui::vk::Prior},
      {Qt::Key_5, Qt::KeypadModifier, static_cast<gui::Word>(0x65)},
      {Qt::Key_A, Qt::NoModifier, static_cast<gui::Word>('A')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gui::qt::VirtualKey(c.Key, c.Modifiers), c.Expected) << c.Key;
  }
}

TEST_F(QtForm, RealKeyEventsSetTheTimeAndTheDigitSize) {
  countdown::CountdownState = {};
  Form1->Label1->Font.SetSize(199);
  QTest::keyPress(&Window(), Qt::Key_PageUp);
  QTest::keyPress(&Window(), Qt::Key_PageUp, Qt::NoModifier, -1);
  EXPECT_EQ(Window().windowTitle(), "Murvik T: 0:02");
  EXPECT_FALSE(Form1->Timer1->Enabled());
  QTest::keyRelease(&Window(), Qt::Key_PageUp);
  EXPECT_TRUE(Form1->Timer1->Enabled());

  QTest::keyClick(&Window(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Form1->Label1->Font.Size(), 201);
  QTest::keyClick(&Window(), '+');
  EXPECT_EQ(Form1->Label1->Font.Size(), 202);
  EXPECT_EQ(Digits().size(), Digits().sizeHint());
  EXPECT_EQ(Window().size(), QSize(698, 335));  // the window keeps its size
  Form1->Label1->Font.SetSize(199);
  Form1->Timer1->SetEnabled(false);
  countdown::CountdownState = {};
}

// What a window system delivers for a double click: press, release, double-press, release.
void DoubleClick(QWidget& target) {
  const QPoint at(20, 20);
  QTest::mousePress(&target, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(&target, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent second(QEvent::MouseButtonDblClick, at, target.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &second);
  QTest::mouseRelease(&target, Qt::LeftButton, Qt::NoModifier, at);
}

TEST_F(QtForm, APressOnTheDigitsReleasedOffThemIsNoClick) {
  ASSERT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
  const QPoint off(Digits().width() + 5, Digits().height() / 2);
  QTest::mousePress(&Digits(), Qt::LeftButton, Qt::NoModifier, {20, 20});
  QTest::mouseRelease(&Digits(), Qt::LeftButton, Qt::NoModifier, off);
  EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
  QTest::mouseClick(&Digits(), Qt::LeftButton, Qt::NoModifier, {20, 20});
  EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsNone);
  QTest::mouseClick(&Digits(), Qt::LeftButton, Qt::NoModifier, {20, 20});
  EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
}

TEST_F(QtForm, MouseClicksFollowTheClickThenDoubleClickRule) {
  ASSERT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
  DoubleClick(Digits());
  EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsNone);
  EXPECT_EQ(Form1->Color(), gui::clBlack);
  EXPECT_EQ(DigitColor(), QColor(Qt::white));
  DoubleClick(Digits());
  EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
  EXPECT_EQ(Form1->Color(), gui::clBtnFace);
  EXPECT_EQ(DigitColor(), QColor(Qt::black));
}

// A window system as a session has it: whether it keeps a window above others (not on a
// native Wayland session), and whether it moves the client area when the frame changes (mutter,
// weston) or leaves it in place (openbox, KWin).
class StandInWindowSystem : public gui::qt::WindowSystem {
 public:
  StandInWindowSystem(QWidget& window, bool keepsAbove, bool movesOnFrameChange)
      : owner(window), above(keepsAbove), moves(movesOnFrameChange) {}
  void DemandAttention(bool /*enabled*/) override {}
  void SeeThrough(QRgb /*key*/) override {}
  void SeeThroughOff() override {}
  void SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& moved) override {
    owner.windowHandle()->setFlags(flags);
    if (moves) moved();
  }
  bool KeepsAbove() override { return above; }

 private:
  QWidget& owner;
  bool above;
  bool moves;
};

// A click with the times of its events given (QTest spaces its clicks beyond the double-click
// interval), as a session delivers it; by default where the target is on the screen now.
void ClickAt(QWidget& target, QPoint at, quint64 timeMs, std::optional<QPoint> screenAt = {}) {
  for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, screenAt.value_or(target.mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    event.setTimestamp(type == QEvent::MouseButtonPress ? timeMs : timeMs + 50);
    QApplication::sendEvent(&target, &event);
  }
}

// Two quick presses at two places on the digits, the first a click that changes the frame: a
// double click where the window moved under the pointer (seen, or not yet seen but the press at
// the same place on the screen), two clicks where it stayed.
TEST_F(QtForm, AQuickSecondPressElsewhereIsADoubleClickOnlyWhereTheFrameChangeMovedTheWindow) {
  struct Case {
    bool moveSeen;
    bool sameScreenPlace;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    const bool moves = c.moveSeen || c.sameScreenPlace;
    StandInWindowSystem standIn(Window(), true, c.moveSeen);
    gui::qt::WindowSystem::Replace(&standIn);
    ASSERT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
    ASSERT_EQ(Form1->Color(), gui::clBtnFace);
    const QPoint first(20, 20);
    const QPoint firstOnScreen = Digits().mapToGlobal(first);
    ClickAt(Digits(), first, 500'000);
    EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsNone) << "moves " << moves;
    if (c.sameScreenPlace) {
      ClickAt(Digits(), {400, 150}, 500'150, firstOnScreen);
    } else {
      ClickAt(Digits(), {400, 150}, 500'150);
    }
    QApplication::processEvents();
    if (moves) {
      EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsNone);
      EXPECT_EQ(Form1->Color(), gui::clBlack);
      Form1->Label1DblClick(nullptr);
      Form1->SetBorderStyle(gui::TFormBorderStyle::bsSizeable);
    } else {
      EXPECT_EQ(Form1->BorderStyle(), gui::TFormBorderStyle::bsSizeable);
      EXPECT_EQ(Form1->Color(), gui::clBtnFace);
    }
    QApplication::processEvents();
    gui::qt::WindowSystem::Replace(nullptr);
  }
}

TEST_F(QtForm, WhereNothingKeepsTheWindowAboveStayOnTopIsRefusedAndAGreyItemShowsGrey) {
  StandInWindowSystem standIn(Window(), false, false);
  gui::qt::WindowSystem::Replace(&standIn);
  EXPECT_FALSE(Form1->CanStayOnTop());
  Form1->SetFormStyle(gui::TFormStyle::fsStayOnTop);
  QApplication::processEvents();
  EXPECT_FALSE(Window().windowFlags() & Qt::WindowStaysOnTopHint);
  Form1->AlwaysonTop1->Enabled = false;  // what the form does when it is created on such a session
  QMenu* menu = OpenMenuAt(Window(), {600, 320});
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->actions().at(1)->isEnabled());
  EXPECT_FALSE(menu->actions().at(1)->isChecked());
  EXPECT_TRUE(menu->actions().at(0)->isEnabled());
  EXPECT_TRUE(menu->actions().at(2)->isEnabled());
  menu->close();
  gui::qt::WindowSystem::Replace(nullptr);
  Form1->AlwaysonTop1->Enabled = true;  // as loaded, for the tests that follow in this process
}

// The keeper against the orders in which window managers answer a frame change (the frame's
// corner 3,35): whatever the order, the client area ends where it was; a move or resize that the
// frame does not explain stands.
struct KeeperCase {
  const char* Name;
  std::vector<QRect> Reported;
  QRect Expected;
};

TEST_F(QtForm,
       TheClientAreaKeeperPutsTheClientAreaBackWhateverTheOrderAndLeavesTheUsersMovesAlone) {
  const QRect wanted(50, 112, 600, 300);
  const QMargins frame(3, 35, 3, 3);
  const KeeperCase cases[] = {
      {"one move", {{47, 77, 600, 300}}, wanted},
      {"a resize before the move", {{50, 112, 606, 338}, {47, 77, 606, 338}}, wanted},
      {"the move before a resize", {{47, 77, 600, 300}, {47, 77, 606, 338}}, wanted},
      {"move and resize at once", {{47, 77, 606, 338}}, wanted},
      {"the frame's corner the other way", {{53, 147, 600, 300}}, wanted},
      {"a drag after the answer", {{47, 77, 600, 300}, {200, 300, 600, 300}}, {200, 300, 600, 300}},
      {"a resize by the user", {{50, 112, 800, 500}}, {50, 112, 800, 500}},
      {"nothing at all", {}, wanted},
  };
  for (const KeeperCase& c : cases) {
    QWindow window;
    window.setGeometry(wanted);
    window.show();
    QApplication::processEvents();
    const gui::qt::ClientAreaKeeper keeper(window, wanted, frame, nullptr);
    for (const QRect& reported : c.Reported) {
      window.setGeometry(reported);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    EXPECT_EQ(window.geometry(), c.Expected) << c.Name;
  }
}

}  // namespace
