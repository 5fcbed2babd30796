#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/Component.h"
#include "gui/Peers.h"

namespace gui {

class TForm;
class TPopupMenu;

class TMenuItem : public TComponent {
 public:
  using TComponent::TComponent;

  [[nodiscard]] const char* ClassName() const override { return "TMenuItem"; }
  void ApplyProperty(const FormDescriptionProperty& property) override;

  std::string Caption;
  bool Checked = false;
  bool AutoCheck = false;
  bool Enabled = true;
  TNotifyEvent OnClick;

  // What choosing the item does: an AutoCheck item flips its check mark before OnClick runs;
  // a disabled item does nothing.
  void Click();
};

class TPopupMenu : public TComponent, private MenuEvents {
 public:
  explicit TPopupMenu(TForm& owner);

  [[nodiscard]] const char* ClassName() const override { return "TPopupMenu"; }

  // Items in menu order; the form owns them.
  [[nodiscard]] const std::vector<TMenuItem*>& Items() const { return items; }
  void Add(TMenuItem& item) { items.push_back(&item); }

  void Popup(TPoint screen);

 private:
  // An item whose choice asked the form to stay on top where the window system cannot keep it
  // there is shown unchecked and greyed out from then on: it could never do what it says.
  void ItemChosen(std::size_t index) override;

  TForm& form;
  std::unique_ptr<PopupMenuPeer> peer;
  std::vector<TMenuItem*> items;
};

}  // namespace gui
