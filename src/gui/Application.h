#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/Backend.h"
#include "gui/Exception.h"
#include "gui/Form.h"
#include "gui/PlatformRequests.h"

namespace gui {

// Owns the backend and the forms; the first form created is the main form, and closing it
// ends the message loop.
class TApplication {
 public:
  explicit TApplication(std::unique_ptr<Backend> platform);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  TApplication(TApplication&&) = delete;
  TApplication& operator=(TApplication&&) = delete;

  void Initialize() {}
  // The main form's own window carries the taskbar button; there is no hidden owner window
  // in this library, so this only records the wish.
  bool MainFormOnTaskBar = false;

  [[nodiscard]] const std::string& Title() const { return title; }
  void SetTitle(const std::string& text);

  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(*this);
    reference = form.get();
    forms.push_back(std::move(form));
    reference->Load();
  }

  [[nodiscard]] TForm* MainForm() const { return forms.empty() ? nullptr : forms.front().get(); }

  void Run();
  void Terminate();
  // The standard message box for an exception that nobody handled.
  void ShowException(const Exception& exception);

  [[nodiscard]] Backend& Platform() const { return *backend; }

  // The alarm's two platform calls as the program makes them, turned into what they mean:
  // the window named becomes its form, the flags a wish. False where nothing was done (no
  // such form, a request the library does not take); the program does not read it.
  bool FlashWindow(const FlashRequest& request);
  bool PlaySound(const SoundRequest& request);

 private:
  std::unique_ptr<Backend> backend;
  std::string title;
  std::vector<std::unique_ptr<TForm>> forms;
};

}  // namespace gui
