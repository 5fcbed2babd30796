#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gui/Peers.h"

namespace gui {

class Exception;

// Everything platform-specific that the library needs, made by the one backend linked in.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<FormPeer> CreateForm(FormEvents& events) = 0;
  virtual std::unique_ptr<TimerPeer> CreateTimer(TimerEvents& events) = 0;

  virtual void SetTitle(const std::string& title) = 0;
  // Runs the message loop until Terminate.
  virtual void Run() = 0;
  virtual void Terminate() = 0;
  virtual void ShowMessage(const std::string& title, const std::string& message) = 0;

  // A resource of the executable, matched by type and name without regard to case; throws
  // Exception when it is missing.
  [[nodiscard]] virtual std::vector<std::byte> LoadResource(const std::string& type,
                                                            const std::string& name) = 0;
  // What stands for this executable where the program names its own module.
  [[nodiscard]] virtual HINSTANCE ModuleInstance() const = 0;
  // Plays the executable's WAVE resource of that name once and returns at once; false when
  // it cannot be played.
  virtual bool PlaySoundResource(const std::string& name) = 0;
};

// Made by the backend compiled into this executable.
std::unique_ptr<Backend> CreatePlatformBackend();

// Shows an exception that escaped before there was a backend (making it failed): the
// platform's message box where it needs no application of ours, else the error stream.
void ShowExceptionWithoutBackend(const std::string& title, const Exception& exception);

}  // namespace gui
