#pragma once

#include <exception>
#include <string>

namespace gui {

// The one failure type of the library and the program; what the application shows in its
// message box.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// What the platform's message box says for an exception: its message, ending with a full stop.
inline std::string ExceptionBoxText(const Exception& exception) {
  std::string text = exception.Message;
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace gui
