/*
 * Ties the library's backend interface to Windows: it makes form and timer peers, runs and ends
 * the message loop, and reads resources and sounds from the running module.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/Backend.h"

namespace gui::win32 {

class TimerHost;

// The library's platform on Windows: plain Win32, no framework in between.
class Win32Application : public Backend {
 public:
  Win32Application();
  // Defined in the source file, where TimerHost is complete; the unique_ptr could not delete the
  // incomplete type from here.
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;
  Win32Application(Win32Application&&) = delete;
  Win32Application& operator=(Win32Application&&) = delete;

  std::unique_ptr<FormPeer> CreateForm(FormEvents& events) override;
  std::unique_ptr<TimerPeer> CreateTimer(TimerEvents& events) override;

  void SetTitle(const std::string& title) override;
  void Run() override;
  void Terminate() override;
  void ShowMessage(const std::string& title, const std::string& message) override;

  [[nodiscard]] std::vector<std::byte> LoadResource(const std::string& type,
                                                    const std::string& name) override;
  [[nodiscard]] HINSTANCE ModuleInstance() const override;
  bool PlaySoundResource(const std::string& name) override;

 private:
  // Handed by reference to each timer peer that CreateTimer makes.
  std::unique_ptr<TimerHost> timerHost;
  std::string title;
};

}  // namespace gui::win32
