#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/Application.h"
#include "gui/DoublePress.h"
#include "gui/Form.h"
#include "gui/Label.h"
#include "support/FakeBackend.h"

namespace {

using gui::TMouseButton;

// A form with one label and nothing described: the label's click rule alone.
class BareForm : public gui::TForm {
 public:
  using TForm::TForm;
  [[nodiscard]] const char* ClassName() const override { return "TBareForm"; }

 protected:
  std::optional<gui::EventHandler> FindHandler(const std::string& /*name*/) override {
    return std::nullopt;
  }
  bool BindComponent(gui::TComponent& /*component*/) override { return true; }
};

// One step of what a backend reports: a press (single or the double click's second) or a
// release, of a button, on the label or off it. A press off the label is the form's (a press
// elsewhere on it); a release off the label is the label's, which had the press.
struct Step {
  enum Kind { Press, DoublePress, Release } What;
  bool OnLabel = true;
  TMouseButton Button = TMouseButton::mbLeft;
};

struct Case {
  const char* Name;
  std::vector<Step> Steps;
  std::string Expected;  // "c" for each OnClick, "d" for each OnDblClick, in order
};

// Named in test listings by its description, not as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

constexpr Step Down{Step::Press};
constexpr Step DownOff{Step::Press, false};
constexpr Step DoubleDown{Step::DoublePress};
constexpr Step DoubleDownOff{Step::DoublePress, false};
constexpr Step Up{Step::Release};
constexpr Step UpOff{Step::Release, false};  // also how a lost mouse capture is reported

const std::vector<Case> Cases{
    {"press and release on the label", {Down, Up}, "c"},
    {"release off the label", {Down, UpOff}, ""},
    {"press off the label, release on it", {DownOff, Up}, ""},
    {"two clicks apart", {Down, Up, Down, Up}, "cc"},
    {"double click: a click on the first release only", {Down, Up, DoubleDown, Up}, "cd"},
    {"double click released off the label", {Down, Up, DoubleDown, UpOff}, "cd"},
    {"second press of a double click off the label", {Down, Up, DoubleDownOff, Up}, "c"},
    {"capture lost after a double click, then a click",
     {Down, Up, DoubleDown, UpOff, Down, Up},
     "cdc"},
    {"double click's release never came, then a click", {Down, Up, DoubleDown, Down, Up}, "cdc"},
    {"press elsewhere after a double click, then a click",
     {Down, Up, DoubleDown, DownOff, UpOff, Down, Up},
     "cdc"},
    {"press elsewhere between press and release", {Down, DownOff, Up}, ""},
    {"dragged off and back before the release", {Down, UpOff, Up}, ""},
    {"two double clicks", {Down, Up, DoubleDown, Up, Down, Up, DoubleDown, Up}, "cdcd"},
    {"right button never clicks",
     {{Step::Press, true, TMouseButton::mbRight}, {Step::Release, true, TMouseButton::mbRight}},
     ""},
    {"right press inside a left click",
     {Down,
      {Step::Press, true, TMouseButton::mbRight},
      {Step::Release, true, TMouseButton::mbRight},
      Up},
     "c"},
};

class LabelClicks : public ::testing::TestWithParam<Case> {};

TEST_P(LabelClicks, FollowTheOneClickRule) {
  auto* backend = new fake::Backend;  // NOLINT: the application takes ownership just below
  gui::TApplication application{std::unique_ptr<gui::Backend>(backend)};
  BareForm form(application);
  auto& label = dynamic_cast<gui::TLabel&>(form.Adopt(std::make_unique<gui::TLabel>(form)));
  std::string seen;
  label.OnClick = [&](gui::TObject*) { seen += 'c'; };
  label.OnDblClick = [&](gui::TObject*) { seen += 'd'; };
  gui::ControlEvents& onLabel = *backend->Form.LabelEvents.at(0);
  gui::FormEvents& onForm = *backend->Form.Events;

  for (const Step& step : GetParam().Steps) {
    if (step.What == Step::Release) {
      onLabel.MouseUp(step.Button, step.OnLabel);
    } else if (step.OnLabel) {
      onLabel.MouseDown(step.Button, step.What == Step::DoublePress);
    } else {
      onForm.MouseDown(step.Button);
    }
  }
  EXPECT_EQ(seen, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelClicks, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.Name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
                           }
                           return name;
                         });

// The double-press rule: a quick second press counts as a double click's second where it is at
// the first one's place on the screen, or, by its time alone, after the window was seen to move
// under the pointer since the press before. Each case is a sequence of presses (time in ms,
// screen x, whether the window moved before it) and the kinds the rule gives them (s single,
// d double, r the platform's report of a press already counted).
struct PressCase {
  const char* Name;
  struct Press {
    bool MovedBefore;
    std::uint64_t TimeMs;
    int X;
    bool PlatformDouble = false;
    TMouseButton Button = TMouseButton::mbLeft;
  };
  std::vector<Press> Presses;
  std::string Expected;
};

const PressCase PressCases[] = {
    {"quick second press elsewhere after a move", {{false, 1000, 10}, {true, 1200, 60}}, "sd"},
    {"quick second press elsewhere, window still", {{false, 1000, 10}, {false, 1200, 60}}, "ss"},
    {"quick second press at the same place, move not seen yet",
     {{false, 1000, 10}, {false, 1200, 10}},
     "sd"},
    {"quick second press within the distance", {{false, 1000, 10}, {false, 1200, 14}}, "sd"},
    {"quick second press just beyond the distance", {{false, 1000, 10}, {false, 1200, 16}}, "ss"},
    {"slow second press after a move", {{false, 1000, 10}, {true, 1500, 10}}, "ss"},
    {"the platform's own double click", {{false, 1000, 10}, {false, 1200, 60, true}}, "sd"},
    {"the platform's report after a double by time",
     {{false, 1000, 10}, {true, 1200, 60}, {false, 1200, 60, true}},
     "sdr"},
    {"a third quick press starts anew",
     {{false, 1000, 10}, {true, 1100, 10}, {true, 1200, 10}},
     "sds"},
    {"another button", {{false, 1000, 10}, {true, 1200, 10, false, TMouseButton::mbRight}}, "ss"},
    {"a move before the first press only", {{true, 1000, 10}, {false, 1200, 60}}, "ss"},
};

TEST(DoublePressRule, CountsQuickPressesAtOnePlaceOrWhereTheWindowMovedUnderThePointer) {
  for (const PressCase& c : PressCases) {
    gui::DoublePressRule rule;
    std::string seen;
    for (const auto& press : c.Presses) {
      if (press.MovedBefore) rule.WindowMoved();
      switch (rule.Press({press.Button, press.TimeMs, {press.X, 300}, press.PlatformDouble},
                         {400, 5})) {
        case gui::DoublePressRule::Kind::Single: seen += 's'; break;
        case gui::DoublePressRule::Kind::Double: seen += 'd'; break;
        case gui::DoublePressRule::Kind::Reported: seen += 'r'; break;
      }
    }
    EXPECT_EQ(seen, c.Expected) << c.Name;
  }
}

}  // namespace
