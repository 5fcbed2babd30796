// Any text given as the window's description either loads or is refused with an Exception;
// nothing else may happen: no crash, no other exception, no sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string>

#include "form/Unit1.h"
#include "gui/Application.h"
#include "gui/Exception.h"
#include "support/FakeBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<fake::Backend>();
  backend->Resources["RCDATA/TFORM1"] = std::string(reinterpret_cast<const char*>(data), size);
  gui::TApplication application(std::move(backend));
  TForm1* form = nullptr;
  try {
    application.CreateForm(form);
  } catch (const gui::Exception&) {
    // refused with a message: the expected outcome for most inputs
  }
  return 0;
}
