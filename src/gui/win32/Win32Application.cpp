#include "gui/win32/Win32Application.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstddef>
#include <cstdio>

#include "gui/Exception.h"
#include "gui/win32/Win32Form.h"
#include "gui/win32/Win32MessageLoop.h"
#include "gui/win32/Win32Resources.h"
#include "gui/win32/Win32SystemLibrary.h"
#include "gui/win32/Win32Timer.h"

namespace gui {

std::unique_ptr<Backend> CreatePlatformBackend() {
  return std::make_unique<win32::Win32Application>();
}

namespace {

// The box, and the same words on the error stream: a GUI program opens no console, but its
// stream still reaches a log, a redirection or Wine's terminal, where a box alone would be
// seen only by someone at the screen. The box needs no window of ours.
void ShowErrorBox(const std::string& title, const std::string& message) {
  std::fprintf(stderr, "murvik: %s\n", message.c_str());
  std::fflush(stderr);
  MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_ICONSTOP | MB_OK);
}

}  // namespace

void ShowExceptionWithoutBackend(const std::string& title, const Exception& exception) {
  ShowErrorBox(title, ExceptionBoxText(exception));
}

namespace win32 {

// The common controls (the hint's tooltip) are loaded when the pointer first comes over a
// label with a hint: Win32Tooltip.cpp.
Win32Application::Win32Application() : timerHost(std::make_unique<TimerHost>()) {}

Win32Application::~Win32Application() = default;

std::unique_ptr<FormPeer> Win32Application::CreateForm(FormEvents& events) {
  return std::make_unique<Win32FormPeer>(events);
}

std::unique_ptr<TimerPeer> Win32Application::CreateTimer(TimerEvents& events) {
  return std::make_unique<Win32TimerPeer>(*timerHost, events);
}

// The main form's own window carries the taskbar button and its caption, so the title is
// only what the message boxes say.
void Win32Application::SetTitle(const std::string& text) { title = text; }

void Win32Application::Run() { RunMessageLoop(); }

void Win32Application::Terminate() { EndMessageLoop(); }

void Win32Application::ShowMessage(const std::string& caption, const std::string& message) {
  ShowErrorBox(caption, message);
}

std::vector<std::byte> Win32Application::LoadResource(const std::string& type,
                                                      const std::string& name) {
  return LoadModuleResource(GetModuleHandleA(nullptr), type, name);
}

gui::HINSTANCE Win32Application::ModuleInstance() const { return GetModuleHandleA(nullptr); }

// The library takes only a resource of this module, played once without waiting: the
// request the program makes, rebuilt.
// winmm is loaded at the first alarm: a start never plays a sound.
bool Win32Application::PlaySoundResource(const std::string& name) {
  static const auto playSound = MultimediaLibrary().Find<decltype(&PlaySoundA)>("PlaySoundA");
  return playSound != nullptr &&
         playSound(name.c_str(), GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC) != FALSE;
}

}  // namespace win32
}  // namespace gui
