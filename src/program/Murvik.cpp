#include <exception>
#include <memory>

#include "form/Unit1.h"
#include "gui/Application.h"
#include "gui/Backend.h"
#include "gui/Exception.h"

namespace {

// Steps that can fail run here; whatever escapes is shown in the standard message box.
void RunClock(gui::TApplication& application) {
  application.Initialize();
  application.MainFormOnTaskBar = true;
  application.SetTitle("Murvik");
  application.CreateForm(Form1);
  application.Run();
}

// The box's title until the program has set its own.
constexpr const char* ProgramTitle = "Murvik";

void Report(gui::TApplication* application, const gui::Exception& exception) {
  if (application == nullptr) {
    gui::ShowExceptionWithoutBackend(ProgramTitle, exception);
    return;
  }
  if (application->Title().empty()) application->SetTitle(ProgramTitle);
  application->ShowException(exception);
}

}  // namespace

int main() {
  std::unique_ptr<gui::TApplication> application;
  try {
    application = std::make_unique<gui::TApplication>(gui::CreatePlatformBackend());
    RunClock(*application);
  } catch (const gui::Exception& exception) {
    Report(application.get(), exception);
  } catch (...) {
    Report(application.get(), gui::Exception(""));
  }
  return 0;
}
