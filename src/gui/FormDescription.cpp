/*
 * Parses the text of a form description into a tree of DescribedObject and later converts single
 * values to the types that components ask for. The Lexer yields one token at a time, and the
 * Parser holds one token of lookahead and descends recursively through nested objects. The tree
 * knows just four kinds of value, so whether a value suits its property is decided later, when a
 * component calls one of the FormDescriptionProperty readers. Syntax errors and unsuitable values
 * are both thrown as the Exception that DescriptionError builds, so a malformed text yields no
 * partial tree.
 */
#include "gui/FormDescription.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

#include "gui/Exception.h"

namespace gui {
namespace {

// A default token is already a valid End token. Text holds the decoded contents of a string and
// the digits as written for a number, which error messages quote; Line is where the token starts.
struct Token {
  enum class Kind { End, Identifier, Integer, String, Symbol };
  Kind Type = Kind::End;
  std::string Text;
  std::int64_t Integer = 0;
  int Line = 1;
};

// Keeps a view of the text and a reference to the source name, so both must outlive it. The
// position only moves forward.
class Lexer {
 public:
  Lexer(std::string_view text, const std::string& sourceName) : text(text), source(sourceName) {}

  Token Next() {
    SkipSpaceAndComments();
    Token token;
    token.Line = line;
    // The position stays at the end, so further calls return End again.
    if (pos >= text.size()) return token;
    const char c = text[pos];
    if (IsIdentifierStart(c)) {
      token.Type = Token::Kind::Identifier;
      while (pos < text.size() && (IsIdentifierPart(text[pos]))) token.Text += text[pos++];
      return token;
    }
    if (c == '-' || IsDigit(c)) return ReadInteger(token);
    if (c == '"') return ReadString(token);
    if (c == '{' || c == '}' || c == '=' || c == ':' || c == '[' || c == ']' || c == ',') {
      token.Type = Token::Kind::Symbol;
      token.Text = std::string(1, c);
      ++pos;
      return token;
    }
    // Characters outside ASCII end up here unless they stand in a string or a comment.
    Fail(line, "unexpected character " + Describe(c));
  }

  [[noreturn]] void Fail(int atLine, const std::string& message) const {
    throw DescriptionError(source, atLine, message);
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }
  // The dot counts as part of a name so that Font.Style arrives as one token; ReadObject refuses
  // it in object names.
  static bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || IsDigit(c) || c == '.'; }

  static std::string Describe(char c) {
    // A char may be signed, and a negative value would give a wrong table index below. Byte 0xE9
    // splits into 14 and 9 and is shown as 0xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    return std::string("0x") + hex[byte >> 4U] + hex[byte & 0xFU];
  }

  // The one place that counts lines. That is enough because a string cannot contain a raw line
  // break, and a comment stops before its line break and leaves it for the next round.
  void SkipSpaceAndComments() {
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == '\n') {
        ++line;
        ++pos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos;
      } else if (c == '#') {
        while (pos < text.size() && text[pos] != '\n') ++pos;
      } else {
        return;
      }
    }
  }

  Token ReadInteger(Token& token) {
    const std::size_t start = pos;
    if (text[pos] == '-') ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::string_view digits = text.substr(start, pos - start);
    // Without this check 12a would be read as the number 12 followed by the name a. The dot is
    // caught too, so 1.5 is refused.
    if (pos < text.size() && IsIdentifierPart(text[pos])) {
      Fail(line, "malformed number '" + std::string(digits) + text[pos] + "'");
    }
    std::int64_t value = 0;
    // from_chars takes a leading minus itself. It reports an error for a lone minus and for values
    // beyond 64 bits, such as 9223372036854775808.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
      Fail(line, "malformed number '" + std::string(digits) + "'");
    }
    token.Type = Token::Kind::Integer;
    token.Integer = value;
    token.Text = std::string(digits);
    return token;
  }

  // Text collects the decoded characters, so the four source characters a\tb become three.
  Token ReadString(Token& token) {
    ++pos;  // opening quote
    token.Type = Token::Kind::String;
    while (true) {
      // Stopping at the line break reports a forgotten quote on the line where the string began,
      // instead of swallowing the lines that follow.
      if (pos >= text.size() || text[pos] == '\n') Fail(token.Line, "unterminated string");
      const char c = text[pos++];
      if (c == '"') return token;
      if (c != '\\') {
        token.Text += c;
        continue;
      }
      // A backslash may be the last character of the text, so the end is tested again before
      // reading what it escapes.
      if (pos >= text.size()) Fail(token.Line, "unterminated string");
      const char escaped = text[pos++];
      switch (escaped) {
        case 'r': token.Text += '\r'; break;
        case 'n': token.Text += '\n'; break;
        case 't': token.Text += '\t'; break;
        case '"': token.Text += '"'; break;
        case '\\': token.Text += '\\'; break;
        default: Fail(line, "unknown escape \\" + std::string(1, escaped) + " in string");
      }
    }
  }

  std::string_view text;
  const std::string& source;
  std::size_t pos = 0;
  int line = 1;
};

// Between calls, current is the first token not yet consumed. The methods that read a construct
// start with current on it, or just after a name passed in, and leave current on the token that
// follows.
class Parser {
 public:
  Parser(std::string_view text, const std::string& sourceName) : lexer(text, sourceName) {
    Advance();
  }

  DescribedObject ReadDocument() {
    // A text of nothing but spaces and comments also ends here.
    if (current.Type == Token::Kind::End) lexer.Fail(current.Line, "no object described");
    DescribedObject root = ReadObject(ExpectIdentifier("an object name"));
    if (current.Type != Token::Kind::End) {
      lexer.Fail(current.Line, "unexpected '" + current.Text + "' after the form's closing '}'");
    }
    return root;
  }

 private:
  // Bounds the recursion of ReadObject. The root counts as level 1, so sixteen levels pass and a
  // seventeenth is refused.
  static constexpr int MaxNesting = 16;

  void Advance() { current = lexer.Next(); }

  bool IsSymbol(char symbol) const {
    // The kind is tested first because a string may also begin with this character and an End
    // token has no text at all.
    return current.Type == Token::Kind::Symbol && current.Text[0] == symbol;
  }

  // The second argument completes the message, as in: expected '{' after 'Label1: TLabel', found
  // '='.
  void Expect(char symbol, const std::string& after) {
    if (!IsSymbol(symbol)) {
      lexer.Fail(current.Line,
                 std::string("expected '") + symbol + "' " + after + ", found " + Found());
    }
    Advance();
  }

  Token ExpectIdentifier(const char* what) {
    if (current.Type != Token::Kind::Identifier) {
      lexer.Fail(current.Line, std::string("expected ") + what + ", found " + Found());
    }
    // Copied before Advance overwrites current.
    Token token = current;
    Advance();
    return token;
  }

  std::string Found() const {
    switch (current.Type) {
      case Token::Kind::End: return "the end of the text";
      case Token::Kind::String: return "a string";
      default: return "'" + current.Text + "'";
    }
  }

  // The caller has already consumed the name, so current should be the colon. Depth is lowered
  // only on a normal return; an error abandons the whole parser, so it needs no restoring.
  DescribedObject ReadObject(const Token& name) {
    if (++depth > MaxNesting) lexer.Fail(name.Line, "objects nested too deeply");
    DescribedObject object;
    object.Name = name.Text;
    object.Line = name.Line;
    if (object.Name.find('.') != std::string::npos) {
      lexer.Fail(name.Line, "'" + object.Name + "' is not an object name");
    }
    Expect(':', "after object name '" + object.Name + "'");
    object.ClassName = ExpectIdentifier("a class name").Text;
    Expect('{', "after '" + object.Name + ": " + object.ClassName + "'");
    while (!IsSymbol('}')) {
      // Without this test a missing brace would be reported as a missing name. The message gives
      // the line where the unclosed object began, as the end of the text says little about it.
      if (current.Type == Token::Kind::End) {
        lexer.Fail(current.Line, "missing '}' for object '" + object.Name + "' of line " +
                                     std::to_string(object.Line));
      }
      const Token member = ExpectIdentifier("a property or object name");
      // The token after the name decides: a colon begins a child object, anything else must be the
      // equals sign of a property. The colon is left in place because ReadObject expects it.
      // Properties and children go to separate lists, so their order relative to each other is not
      // kept.
      if (IsSymbol(':')) {
        object.Children.push_back(ReadObject(member));
      } else {
        Expect('=', "after property name '" + member.Text + "'");
        object.Properties.push_back({member.Text, ReadValue(), member.Line});
      }
    }
    Advance();
    --depth;
    return object;
  }

  // Names are not interpreted here: True, clRed and a handler's name all become Identifier values.
  DescribedValue ReadValue() {
    DescribedValue value;
    switch (current.Type) {
      case Token::Kind::Integer:
        value.Type = DescribedValue::Kind::Integer;
        value.Integer = current.Integer;
        break;
      case Token::Kind::String:
        value.Type = DescribedValue::Kind::String;
        value.Text = current.Text;
        break;
      case Token::Kind::Identifier:
        value.Type = DescribedValue::Kind::Identifier;
        value.Text = current.Text;
        break;
      default:
        // ReadSet moves past its own closing bracket, so it must return without the Advance below.
        if (IsSymbol('[')) return ReadSet();
        lexer.Fail(current.Line, "expected a value, found " + Found());
    }
    Advance();
    return value;
  }

  DescribedValue ReadSet() {
    DescribedValue value;
    value.Type = DescribedValue::Kind::Set;
    Advance();
    while (!IsSymbol(']')) {
      // A comma is due before every member but the first: [a, b] passes, while [a b] and [a,]
      // fail. An empty pair of brackets gives an empty set.
      if (!value.Items.empty()) Expect(',', "between set members");
      value.Items.push_back(ExpectIdentifier("a set member").Text);
    }
    Advance();
    return value;
  }

  Lexer lexer;
  Token current;
  int depth = 0;
};

struct NamedColor {
  std::string_view Name;
  TColor Value;
};

// The values written out for clWindow and clHighlight lie above 0xFFFFFF, the limit AsColor sets
// for numbers, so a description can give them by name only.
constexpr std::array<NamedColor, 7> ColorNames{{
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clRed", clRed},
    {"clBtnFace", clBtnFace},
    {"clWindowText", clWindowText},
    {"clWindow", 0xFF000005},
    {"clHighlight", 0xFF00000D},
}};

const char* KindName(DescribedValue::Kind kind) {
  switch (kind) {
    case DescribedValue::Kind::Integer: return "a number";
    case DescribedValue::Kind::String: return "a string";
    case DescribedValue::Kind::Identifier: return "a name";
    case DescribedValue::Kind::Set: return "a set";
  }
  // Reached only by a value outside the enumerators.
  return "a value";
}

}  // namespace

Exception DescriptionError(const std::string& sourceName, int line, const std::string& message) {
  std::string text = sourceName;
  text += " line ";
  text += std::to_string(line);
  text += ": ";
  text += message;
  return Exception(std::move(text));
}

// The tree copies its strings, so the text may be released once this returns.
DescribedObject ReadFormDescription(std::string_view text, const std::string& sourceName) {
  return Parser(text, sourceName).ReadDocument();
}

// Reports the line of the property's name, even if its value stands on a later line.
void FormDescriptionProperty::Fail(const std::string& message) const {
  throw DescriptionError(source, described.Line, message);
}

std::int64_t FormDescriptionProperty::AsInteger() const {
  if (described.Value.Type != DescribedValue::Kind::Integer) {
    Fail(Name + " needs a number, not " + KindName(described.Value.Type));
  }
  return described.Value.Integer;
}

int FormDescriptionProperty::AsInt() const {
  const std::int64_t value = AsInteger();
  // The text may hold any 64-bit number, so the range is checked before narrowing: with a 32-bit
  // int, 3000000000 passes AsInteger but fails here.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    Fail(Name + " value " + std::to_string(value) + " is out of range");
  }
  return static_cast<int>(value);
}

const std::string& FormDescriptionProperty::AsString() const {
  if (described.Value.Type != DescribedValue::Kind::String) {
    Fail(Name + " needs a string, not " + KindName(described.Value.Type));
  }
  return described.Value.Text;
}

const std::string& FormDescriptionProperty::AsIdentifier() const {
  if (described.Value.Type != DescribedValue::Kind::Identifier) {
    Fail(Name + " needs a name, not " + KindName(described.Value.Type));
  }
  return described.Value.Text;
}

// The index is the answer: False is 0 and True is 1. Spelling is exact, so true and the number 1
// are both refused.
bool FormDescriptionProperty::AsBool() const { return AsChoice({"False", "True"}) == 1; }

// Takes a number from 0 to 0xFFFFFF or one of the names in ColorNames. Numbers must be written in
// decimal, since the lexer rejects 0xFF as malformed at the x.
TColor FormDescriptionProperty::AsColor() const {
  if (described.Value.Type == DescribedValue::Kind::Integer) {
    const std::int64_t value = described.Value.Integer;
    if (value < 0 || value > 0xFFFFFF)
      Fail(Name + " value " + std::to_string(value) + " is not a colour");
    return static_cast<TColor>(value);
  }
  // Strings and sets are refused here with the message for a missing name.
  const std::string& name = AsIdentifier();
  for (const auto& color : ColorNames) {
    if (color.Name == name) return color.Value;
  }
  Fail("unknown colour '" + name + "' for " + Name);
}

const std::vector<std::string>& FormDescriptionProperty::AsSet() const {
  if (described.Value.Type != DescribedValue::Kind::Set) {
    Fail(Name + " needs a set, not " + KindName(described.Value.Type));
  }
  return described.Value.Items;
}

// Compares exactly, including case. The result is a position in the caller's list, which AsEnum
// casts to the enum, so the order of that list carries meaning.
std::size_t FormDescriptionProperty::AsChoice(const std::vector<std::string_view>& allowed) const {
  const std::string& name = AsIdentifier();
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (allowed[i] == name) return i;
  }
  Fail("unknown value '" + name + "' for " + Name);
}

// Checks in turn that the value is a name, that the form knows a handler of that name, and that
// the handler has the signature the event needs. Each failure has its own message, so a misspelt
// handler can be told from one of the wrong kind.
template <class Event>
Event FormDescriptionProperty::Handler(const char* eventKind) const {
  const std::string& name = AsIdentifier();
  // Calling an empty function object would throw an unrelated exception, so a missing lookup
  // counts as an unknown handler.
  std::optional<EventHandler> handler = lookup ? lookup(name) : std::nullopt;
  if (!handler) Fail("unknown handler '" + name + "' for " + Name);
  // The handler is a local copy, so its contents can be moved out.
  if (auto* event = std::get_if<Event>(&*handler)) return std::move(*event);
  Fail("handler '" + name + "' does not fit " + Name + ", which needs " + eventKind);
}

TNotifyEvent FormDescriptionProperty::AsNotifyEvent() const {
  return Handler<TNotifyEvent>("a notify handler");
}

TKeyEvent FormDescriptionProperty::AsKeyEvent() const {
  return Handler<TKeyEvent>("a key handler");
}

TKeyPressEvent FormDescriptionProperty::AsKeyPressEvent() const {
  return Handler<TKeyPressEvent>("a key-press handler");
}

}  // namespace gui
