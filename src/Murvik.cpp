#include <cstdio>
#include <exception>
#include <memory>

#include "Unit1.h"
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

// Without an application (no display to show a box on) the message goes to stderr.
void Report(gui::TApplication* application, const gui::Exception& exception) {
  if (application != nullptr) {
    application->ShowException(exception);
  } else {
    std::fprintf(stderr, "murvik: %s\n", exception.Message.c_str());
  }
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
