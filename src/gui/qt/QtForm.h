#pragma once

#include <QWidget>
#include <memory>

#include "gui/Peers.h"

namespace gui::qt {

class FormWidget;

class QtFormPeer : public FormPeer {
 public:
  explicit QtFormPeer(FormEvents& events);
  ~QtFormPeer() override;
  QtFormPeer(const QtFormPeer&) = delete;
  QtFormPeer& operator=(const QtFormPeer&) = delete;
  QtFormPeer(QtFormPeer&&) = delete;
  QtFormPeer& operator=(QtFormPeer&&) = delete;

  std::unique_ptr<LabelPeer> CreateLabel(ControlEvents& events) override;
  void SetCaption(const std::string& caption) override;
  void SetClientSize(TSize size) override;
  void SetColor(TColor color) override;
  void SetBorderStyle(TFormBorderStyle style) override;
  void SetFormStyle(TFormStyle style) override;
  void SetTransparentColor(bool enabled, TColor key) override;
  void SetVisible(bool visible) override;
  void Repaint() override;
  [[nodiscard]] TWindowState WindowState() const override;
  [[nodiscard]] HWND Handle() const override;

  [[nodiscard]] QWidget& Widget() const;

 private:
  void ApplyWindowFlags();

  std::unique_ptr<FormWidget> widget;
  TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable;
  TFormStyle formStyle = TFormStyle::fsNormal;
};

}  // namespace gui::qt
