/*
 * Declares a Backend that owns the QApplication and a sound effect, and hands out form, timer and
 * popup menu peers that belong to the caller. A popup menu is made for a given form, so that
 * form's peer has to exist first.
 */
#pragma once

#include <QApplication>
#include <QSoundEffect>
#include <memory>

#include "gui/Backend.h"

namespace gui::qt {

class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;
  QtBackend(QtBackend&&) = delete;
  QtBackend& operator=(QtBackend&&) = delete;

  std::unique_ptr<FormPeer> CreateForm(FormEvents& events) override;
  std::unique_ptr<TimerPeer> CreateTimer(TimerEvents& events) override;
  std::unique_ptr<PopupMenuPeer> CreatePopupMenu(FormPeer& owner, MenuEvents& events) override;

  void SetTitle(const std::string& title) override;
  void Run() override;
  void Terminate() override;
  void ShowMessage(const std::string& title, const std::string& message) override;

  [[nodiscard]] std::vector<std::byte> LoadResource(const std::string& type,
                                                    const std::string& name) override;
  [[nodiscard]] HINSTANCE ModuleInstance() const override;
  bool PlaySound(const SoundRequest& request) override;
  bool FlashWindow(const FlashRequest& request) override;

 private:
  // Qt objects such as the sound effect need the application object, so it stays declared ahead of
  // them and is destroyed after them.
  std::unique_ptr<QApplication> application;
  std::unique_ptr<QSoundEffect> sound;
};

}  // namespace gui::qt
