#include "gui/Application.h"

namespace gui {

TApplication::TApplication(std::unique_ptr<Backend> platform) : backend(std::move(platform)) {}

// Forms go before the backend that made their windows.
TApplication::~TApplication() { forms.clear(); }

void TApplication::SetTitle(const std::string& text) {
  title = text;
  backend->SetTitle(text);
}

void TApplication::Run() {
  if (MainForm() == nullptr) return;
  backend->Run();
}

void TApplication::Terminate() { backend->Terminate(); }

// Like the platform's own box: the title is the caption.
void TApplication::ShowException(const Exception& exception) {
  backend->ShowMessage(title, ExceptionBoxText(exception));
}

}  // namespace gui
