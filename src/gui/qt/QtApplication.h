/*
 * Declares the Backend built on one QApplication, which it owns for as long as it lives. Callers
 * get form and timer peers as unique_ptr and so own them, while the backend keeps the sound module
 * and an object concerned with the first frame. Copying and moving are deleted because Qt allows
 * one application object per process.
 */
#pragma once

#include <QApplication>
#include <memory>

#include "gui/Backend.h"
#include "gui/qt/QtSound.h"

namespace gui::qt {

class QtApplication : public Backend {
 public:
  QtApplication();
  ~QtApplication() override;
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;
  QtApplication(QtApplication&&) = delete;
  QtApplication& operator=(QtApplication&&) = delete;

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
  // What the first frame does not need, done once it is painted and the desktop has shown it.
  void AfterFirstFrame();

  // Declared first, so members are destroyed with this one last, after the QObject below it.
  std::unique_ptr<QApplication> application;
  std::unique_ptr<QObject> firstFrameWatch;
  SoundModule sound;
};

}  // namespace gui::qt
