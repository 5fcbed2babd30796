#pragma once

#include <QMouseEvent>
#include <QWidget>
#include <memory>

#include "gui/DoublePress.h"
#include "gui/Peers.h"
#include "gui/qt/session/WindowSystem.h"

namespace gui::qt {

// The form's top-level window. It takes the keyboard (the labels never do), opens the context
// menu from anywhere in it and from the menu key, and keeps the see-through mask in step with
// what it shows.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(FormEvents& formEvents);

  void SetTransparentKey(bool enabled, TColor key);
  // The frame or stay-on-top flags change, at once: the client area may move under the pointer.
  void SetFlags(Qt::WindowFlags flags);
  // Which presses in the window are the second of a double click.
  // What a press on the window or one of its labels is: a click, or a double click's second.
  gui::DoublePressRule::Kind Press(const QMouseEvent& press, TMouseButton button,
                                   bool platformDouble);
  // Anything drawn has changed: the mask follows once the event loop is idle.
  void ContentChanged();
  // What the session's window system does for this window.
  WindowSystem& System() { return WindowSystem::StandInOr(*system); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void UpdateMask();

  FormEvents& events;
  bool transparent = false;
  TColor transparentKey = clBlack;
  bool maskPending = false;
  gui::DoublePressRule presses;
  std::unique_ptr<WindowSystem> system;  // last: gone before anything it calls back
};

class QtFormPeer : public FormPeer {
 public:
  explicit QtFormPeer(FormEvents& events);
  ~QtFormPeer() override;
  QtFormPeer(const QtFormPeer&) = delete;
  QtFormPeer& operator=(const QtFormPeer&) = delete;
  QtFormPeer(QtFormPeer&&) = delete;
  QtFormPeer& operator=(QtFormPeer&&) = delete;

  std::unique_ptr<LabelPeer> CreateLabel(ControlEvents& events) override;
  std::unique_ptr<PopupMenuPeer> CreatePopupMenu(MenuEvents& events) override;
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
  [[nodiscard]] TPoint ClientToScreen(TPoint client) const override;
  [[nodiscard]] bool CanStayOnTop() const override;
  bool Flash(Attention what, const FlashRequest& asMade) override;

 private:
  void ApplyWindowFlags();

  std::unique_ptr<FormWidget> widget;
  TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable;
  TFormStyle formStyle = TFormStyle::fsNormal;
};

}  // namespace gui::qt
