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

  // Appends an item to the menu's order; the form owns it.
  void Add(TMenuItem& item) { items.push_back(&item); }

  void Popup(TPoint screen);

 private:
  void ItemChosen(std::size_t index) override;

  std::unique_ptr<PopupMenuPeer> peer;
  std::vector<TMenuItem*> items;
};

}  // namespace gui
