#pragma once

// Reads the text format that describes a form: its objects, their property values and the
// names of the handlers bound to their events.
//
//   # a comment
//   Form1: TForm1 {
//     Caption = "Murvik"          strings in double quotes; \r \n \t \" \\ escapes
//     ClientWidth = 698           signed integers
//     Color = clBtnFace           identifiers: colours, enumeration values, True/False, handlers
//     Font.Style = []             sets of identifiers
//     OnCreate = FormCreate
//     Label1: TLabel { ... }      owned objects, in order
//   }

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/Component.h"
#include "gui/Exception.h"

namespace gui {

struct DescribedValue {
  enum class Kind { Integer, String, Identifier, Set };
  Kind Type = Kind::Integer;
  std::int64_t Integer = 0;
  std::string Text;                // string or identifier
  std::vector<std::string> Items;  // set members
};

struct DescribedProperty {
  std::string Name;
  DescribedValue Value;
  int Line = 0;
};

struct DescribedObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<DescribedProperty> Properties;
  std::vector<DescribedObject> Children;
};

// The one form of every description error: "<source> line N: <message>".
Exception DescriptionError(const std::string& sourceName, int line, const std::string& message);

// Throws Exception "<source> line N: ..." on malformed text.
DescribedObject ReadFormDescription(std::string_view text, const std::string& sourceName);

using EventHandler = std::variant<TNotifyEvent, TKeyEvent, TKeyPressEvent>;
using HandlerLookup = std::function<std::optional<EventHandler>(const std::string& name)>;

// One property as a component sees it while the form is loaded: typed readers that throw an
// Exception naming the property, the value and the line when the value does not fit.
class FormDescriptionProperty {
 public:
  FormDescriptionProperty(const DescribedProperty& property, const std::string& sourceName,
                          const HandlerLookup& handlers)
      : Name(property.Name), described(property), source(sourceName), lookup(handlers) {}

  const std::string& Name;

  [[nodiscard]] std::int64_t AsInteger() const;
  [[nodiscard]] int AsInt() const;
  [[nodiscard]] const std::string& AsString() const;
  [[nodiscard]] const std::string& AsIdentifier() const;
  [[nodiscard]] bool AsBool() const;
  [[nodiscard]] TColor AsColor() const;
  [[nodiscard]] const std::vector<std::string>& AsSet() const;
  // The identifier, which must be one of the allowed names; returns its index.
  [[nodiscard]] std::size_t AsChoice(const std::vector<std::string_view>& allowed) const;
  template <class Enum>
  [[nodiscard]] Enum AsEnum(const std::vector<std::string_view>& namesInOrder) const {
    return static_cast<Enum>(AsChoice(namesInOrder));
  }
  [[nodiscard]] TNotifyEvent AsNotifyEvent() const;
  [[nodiscard]] TKeyEvent AsKeyEvent() const;
  [[nodiscard]] TKeyPressEvent AsKeyPressEvent() const;

  [[nodiscard]] int Line() const { return described.Line; }
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  template <class Event>
  [[nodiscard]] Event Handler(const char* eventKind) const;

  const DescribedProperty& described;
  const std::string& source;
  const HandlerLookup& lookup;
};

}  // namespace gui
