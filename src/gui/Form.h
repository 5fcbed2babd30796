#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/Component.h"
#include "gui/Font.h"
#include "gui/FormDescription.h"
#include "gui/Peers.h"

namespace gui {

class TApplication;
class TLabel;
class TPopupMenu;

// A top-level window built from the form description that the executable carries under the
// upper-cased class name.
// TObject already forbids copies and moves; the destructor is the form's own.
// NOLINTNEXTLINE(cppcoreguidelines-special-member-functions)
class TForm : public TComponent, private FormEvents {
 public:
  explicit TForm(TApplication& application);
  ~TForm() override;

  // Reads the description, creates and binds the components, runs OnCreate and shows the
  // window if it is visible.
  void Load();
  void LoadFrom(const DescribedObject& description, const std::string& sourceName);

  void ApplyProperty(const FormDescriptionProperty& property) override;

  void SetCaption(const std::string& text);
  void SetClientSize(TSize size);
  [[nodiscard]] TColor Color() const { return color; }
  void SetColor(TColor value);
  [[nodiscard]] TFormBorderStyle BorderStyle() const { return borderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  // fsStayOnTop only while the window system keeps the window above others: a style asked for
  // before the window manager went comes back with one that can.
  [[nodiscard]] TFormStyle FormStyle() const;
  // Whether the window system keeps this window above others when its style asks for it.
  [[nodiscard]] bool CanStayOnTop() const;
  // fsStayOnTop where the window system cannot keep the window above others leaves the style
  // fsNormal: nothing would show that the window is kept above.
  void SetFormStyle(TFormStyle style);
  [[nodiscard]] TWindowState WindowState() const;
  [[nodiscard]] bool TransparentColor() const { return transparentColor; }
  void SetTransparentColor(bool enabled);
  void SetTransparentColorValue(TColor key);

  TFont Font;

  [[nodiscard]] HWND Handle() const;
  void Refresh();

  [[nodiscard]] FormPeer& Peer() const { return *peer; }
  // A press anywhere but on this label (none: on no label) ends the other labels' gestures.
  void EndLabelGestures(TMouseButton pressed, const TLabel* except);
  [[nodiscard]] TApplication& Application() const { return application; }

  TNotifyEvent OnCreate;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  // The derived form names its handlers and its declared components here.
  [[nodiscard]] virtual std::optional<EventHandler> FindHandler(const std::string& name) = 0;
  virtual bool BindComponent(TComponent& component) = 0;
  // Called after every declared component has been bound, before OnCreate.
  virtual void Loaded() {}
  // Called when CanStayOnTop (and with it FormStyle) may answer otherwise than before.
  virtual void StayOnTopAvailabilityChanged() {}

 private:
  void KeyDown(Word key, TShiftState shift) override;
  void KeyUp(Word key, TShiftState shift) override;
  void KeyPress(char key) override;
  void ContextPopup(TPoint screen) override;
  void KeyboardContextPopup() override;
  void MouseDown(TMouseButton button) override;
  void StayOnTopChanged() override;
  void Closed() override;

  void CreateChildren(const DescribedObject& description, TPopupMenu* parentMenu,
                      const std::string& sourceName, const HandlerLookup& handlers);

  TApplication& application;
  std::unique_ptr<FormPeer> peer;
  std::string caption;
  TSize clientSize{};
  TColor color = clBtnFace;
  TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable;
  TFormStyle formStyle = TFormStyle::fsNormal;
  bool transparentColor = false;
  TColor transparentColorValue = clBlack;
  bool visible = false;
  TPopupMenu* popupMenu = nullptr;
  std::string pendingPopupMenu;
  int pendingPopupMenuLine = 0;
};

}  // namespace gui
