/*
 * Ties the forms to one platform backend: it runs and ends the message loop, and turns flash and
 * sound requests into calls on a form's window or the backend. Requests that mean nothing to the
 * library give false.
 */
#include "gui/Application.h"

#include <optional>

#include "gui/RequestMeaning.h"

namespace gui {

TApplication::TApplication(std::unique_ptr<Backend> platform) : backend(std::move(platform)) {}

// Forms go before the backend that made their windows.
TApplication::~TApplication() { forms.clear(); }

void TApplication::SetTitle(const std::string& text) {
  title = text;
  backend->SetTitle(text);
}

void TApplication::Run() {
  // Closing the main form is what ends the loop, so without one it is not started.
  if (MainForm() == nullptr) return;
  backend->Run();
}

bool TApplication::FlashWindow(const FlashRequest& request) {
  const std::optional<Attention> what = AttentionAsked(request);
  if (!what) return false;
  for (const std::unique_ptr<TForm>& form : forms) {
    // A null window is ruled out first, so it cannot match a form whose handle is null.
    if (request.Window != nullptr && form->Handle() == request.Window) {
      return form->Peer().Flash(*what, request);
    }
  }
  return false;
}

bool TApplication::PlaySound(const SoundRequest& request) {
  const std::optional<std::string> name = SoundResourceToPlay(request, backend->ModuleInstance());
  return name && backend->PlaySoundResource(*name);
}

void TApplication::Terminate() { backend->Terminate(); }

// Like the platform's own box: the title is the caption.
void TApplication::ShowException(const Exception& exception) {
  backend->ShowMessage(title, ExceptionBoxText(exception));
}

}  // namespace gui
