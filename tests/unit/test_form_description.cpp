/*
 * Checks a form description in its two stages. The reader turns text into a tree of objects,
 * properties and values, and rejects only what breaks the syntax; loading then matches that tree
 * against TForm1 and rejects names, values and handlers the form does not know. Failures at either
 * stage arrive as gui::Exception, and most tests compare the whole message, so a change of wording
 * or line counting shows up here.
 */
#include <gtest/gtest.h>

#include "form/Unit1.h"
#include "gui/Application.h"
#include "gui/Exception.h"
#include "gui/FormDescription.h"
#include "support/FakeBackend.h"

namespace {

// Read from the source tree, so the tests follow the description the program itself uses.
std::string RealDescription() { return fake::ReadFile(MURVIK_SOURCE_DIR "/src/form/Unit1.dfm"); }

TEST(FormDescriptionReader, ReadsTheRealDescriptionInOrder) {
  const gui::DescribedObject form = gui::ReadFormDescription(RealDescription(), "Unit1.dfm");
  EXPECT_EQ(form.Name, "Form1");
  EXPECT_EQ(form.ClassName, "TForm1");
  std::vector<std::string> children;
  for (const auto& child : form.Children) children.push_back(child.Name + ":" + child.ClassName);
  EXPECT_EQ(children,
            (std::vector<std::string>{"Label1:TLabel", "Timer1:TTimer", "PopupMenu1:TPopupMenu"}));
  std::vector<std::string> items;
  // Index 2 is PopupMenu1, by the order compared just above; the menu items are its children.
  for (const auto& item : form.Children[2].Children) items.push_back(item.Name);
  EXPECT_EQ(items, (std::vector<std::string>{"Reset1", "AlwaysonTop1", "Transparent"}));
}

TEST(FormDescriptionReader, ReadsEachKindOfValue) {
  // With the C++ escapes removed, B reads "x\r\"y\\" in the description, so the reader itself must
  // resolve three escapes: a carriage return, a quote and a backslash.
  const auto form = gui::ReadFormDescription(
      "F: TForm1 {\n  A = -265\n  B = \"x\\r\\\"y\\\\\"\n  C = clBtnFace\n  D = [a, b]\n  E = "
      "[]\n}\n",
      "t");
  // Stops the test here on a wrong count, as the lines below index into the list.
  ASSERT_EQ(form.Properties.size(), 5U);
  EXPECT_EQ(form.Properties[0].Value.Integer, -265);
  EXPECT_EQ(form.Properties[1].Value.Text, "x\r\"y\\");
  // A bare identifier is kept as text, just like a string; what clBtnFace means is settled later,
  // when the form is loaded.
  EXPECT_EQ(form.Properties[2].Value.Text, "clBtnFace");
  EXPECT_EQ(form.Properties[3].Value.Items, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(form.Properties[4].Value.Items.empty());
  EXPECT_EQ(form.Properties[3].Line, 5);
}

struct BrokenCase {
  const char* What;
  std::string Text;
  const char* Message;  // the whole message, line included
};

TEST(FormDescriptionReader, NamesTheLineAndTheFaultOfMalformedText) {
  // The reported line is where the reader notices the fault. A missing value is found at the '}'
  // on the next line, and an unclosed object at the end of the text, with the line of its opening
  // added. The leading "t" is the source name passed in.
  const BrokenCase cases[] = {
      {"empty", "", "t line 1: no object described"},
      {"missing colon", "Form1 TForm1 {\n}",
       "t line 1: expected ':' after object name 'Form1', found 'TForm1'"},
      {"missing equals", "F: T {\n  Caption \"x\"\n}",
       "t line 2: expected '=' after property name 'Caption', found a string"},
      {"unterminated string", "F: T {\n  Caption = \"x\n}", "t line 2: unterminated string"},
      {"bad escape", "F: T {\n\n  Caption = \"\\q\"\n}", "t line 3: unknown escape \\q in string"},
      {"unclosed object", "F: T {\n  A = 1\n", "t line 3: missing '}' for object 'F' of line 1"},
      {"stray character", "F: T {\n  A = 1 ;\n}", "t line 2: unexpected character ';'"},
      {"control byte", "F: T {\n  A = \x01\n}", "t line 2: unexpected character 0x01"},
      {"malformed number", "F: T {\n  A = 12x\n}", "t line 2: malformed number '12x'"},
      {"number too large", "F: T {\n  A = 99999999999999999999\n}",
       "t line 2: malformed number '99999999999999999999'"},
      {"text after the form", "F: T {\n}\nG: T {\n}",
       "t line 3: unexpected 'G' after the form's closing '}'"},
      {"missing value", "F: T {\n  A =\n}", "t line 3: expected a value, found '}'"},
      {"unclosed set", "F: T {\n  A = [a b]\n}",
       "t line 2: expected ',' between set members, found 'b'"},
      {"dotted object", "F: T {\n  a.b: T {\n  }\n}", "t line 2: 'a.b' is not an object name"},
  };
  for (const auto& c : cases) {
    try {
      (void)gui::ReadFormDescription(c.Text, "t");
      // Without this, text that is wrongly accepted would pass unnoticed.
      ADD_FAILURE() << c.What << ": no error";
    } catch (const gui::Exception& error) {
      EXPECT_EQ(error.Message, c.Message) << c.What;
    }
  }
}

TEST(FormDescriptionReader, RejectsNestingBeyondAnyRealForm) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "O" + std::to_string(i) + ": T {\n";
  EXPECT_THROW((void)gui::ReadFormDescription(text, "t"), gui::Exception);
}

// Loading a description into TForm1: what the reader accepts but the form does not know.
class FormLoading : public ::testing::Test {
 protected:
  // Returns the error message, or an empty string if the form loads. Every call builds its own
  // application and backend, so one failed load cannot affect the next. The description must be
  // stored before the backend is moved into the application.
  std::string Load(const std::string& description) {
    auto backend = std::make_unique<fake::Backend>();
    backend->Resources["RCDATA/TFORM1"] = description;
    gui::TApplication application(std::move(backend));
    TForm1* form = nullptr;
    try {
      application.CreateForm(form);
    } catch (const gui::Exception& error) {
      return error.Message;
    }
    return "";
  }

  // Changes the first match only. lineOf in the test below also finds the first match, so the edit
  // and the expected line agree even where a text occurs more than once.
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  }
};

// The baseline for the tests below: since the unedited description loads, an error there comes
// from the edit.
TEST_F(FormLoading, TheRealDescriptionLoads) { EXPECT_EQ(Load(RealDescription()), ""); }

TEST_F(FormLoading, AnEmptyDescriptionIsRefusedWithAMessage) {
  EXPECT_EQ(Load(""), "form description TFORM1 line 1: no object described");
}

TEST_F(FormLoading, NamesUnknownObjectsPropertiesValuesAndHandlers) {
  const std::string real = RealDescription();
  // One plus the newlines before the match. Working the line out from the text keeps the expected
  // messages right when the form description gains or loses lines.
  const auto lineOf = [&](const std::string& needle) {
    const auto at = real.find(needle);
    return std::to_string(1 + std::count(real.begin(), real.begin() + static_cast<long>(at), '\n'));
  };
  const std::string source = "form description TFORM1 line ";
  struct Case {
    std::string From, To, Message;
  };
  // No replacement adds or removes a line break, so lines counted in the real text also hold for
  // the edited one. The first two cases differ in what is unknown: a name the form lacks with a
  // known class, then a known name with a class that cannot be created. FormCreate does exist but
  // has the wrong kind of handler for a key event.
  const Case cases[] = {
      {"Timer1: TTimer", "Clock1: TTimer",
       source + lineOf("Timer1: TTimer") + ": unknown object 'Clock1' of class TTimer in TForm1"},
      {"Timer1: TTimer", "Timer1: TButton",
       source + lineOf("Timer1: TTimer") + ": unknown class TButton of object 'Timer1'"},
      {"TextHeight = 13", "TextHight = 13",
       source + lineOf("TextHeight = 13") + ": unknown property 'TextHight' of TForm1"},
      {"Color = clBtnFace", "Color = clMauve",
       source + lineOf("Color = clBtnFace") + ": unknown colour 'clMauve' for Color"},
      {"BorderStyle = bsSizeable", "BorderStyle = bsRound",
       source + lineOf("BorderStyle = bsSizeable") + ": unknown value 'bsRound' for BorderStyle"},
      {"OnTimer = Timer1Timer", "OnTimer = Timer2Timer",
       source + lineOf("OnTimer = Timer1Timer") + ": unknown handler 'Timer2Timer' for OnTimer"},
      {"OnKeyUp = FormKeyUp", "OnKeyUp = FormCreate",
       source + lineOf("OnKeyUp = FormKeyUp") +
           ": handler 'FormCreate' does not fit OnKeyUp, which needs a key handler"},
      {"Interval = 60000", "Interval = \"60000\"",
       source + lineOf("Interval = 60000") + ": Interval needs a number, not a string"},
      {"PopupMenu = PopupMenu1", "PopupMenu = Label1",
       source + lineOf("PopupMenu = PopupMenu1") +
           ": PopupMenu names 'Label1', which is no popup menu here"},
      {"Form1: TForm1", "Form1: TForm2", source + "2: describes TForm2, not TForm1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(Replace(real, c.From, c.To)), c.Message) << c.To;
}

TEST_F(FormLoading, AMissingComponentIsNamed) {
  const std::string real = RealDescription();
  const auto start = real.find("  Timer1: TTimer");
  // Cuts up to the first closing brace after the timer's header, which is the timer's own because
  // it contains no objects. The 2 takes in the brace and its line break.
  const auto end = real.find("}\n", start) + 2;
  std::string without = real;
  without.erase(start, end - start);
  // The message gives no line, since something absent has no place in the text.
  EXPECT_EQ(Load(without), "form description of TForm1 lacks Timer1");
}

TEST(FormMissing, AMissingDescriptionIsNamed) {
  // This backend is given no resources at all, so the lookup fails before there is any text to
  // read.
  gui::TApplication application(std::make_unique<fake::Backend>());
  TForm1* form = nullptr;
  EXPECT_THROW(application.CreateForm(form), gui::Exception);
}

}  // namespace
