/*
 * Shows a popup menu and acts on the choice. Popup hands the peer a snapshot of the items; the
 * chosen index comes back later through ItemChosen, which runs that item's Click.
 */
#include "gui/Menus.h"

#include "gui/Application.h"
#include "gui/Form.h"
#include "gui/FormDescription.h"

namespace gui {

void TMenuItem::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Caption") {
    Caption = property.AsString();
  } else if (name == "Checked") {
    Checked = property.AsBool();
  } else if (name == "AutoCheck") {
    AutoCheck = property.AsBool();
  } else if (name == "Enabled") {
    Enabled = property.AsBool();
  } else if (name == "OnClick") {
    OnClick = property.AsNotifyEvent();
  } else {
    TComponent::ApplyProperty(property);
  }
}

void TMenuItem::Click() {
  if (!Enabled) return;
  if (AutoCheck) Checked = !Checked;
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TForm& owner)
    : TComponent(&owner), form(owner), peer(owner.Peer().CreatePopupMenu(*this)) {}

void TPopupMenu::Popup(TPoint screen) {
  std::vector<MenuItemView> views;
  views.reserve(items.size());
  // Disabled items are included too, so that a view's index is also its item's index in
  // ItemChosen.
  for (const TMenuItem* item : items)
    views.push_back({item->Caption, item->Checked, item->Enabled});
  peer->Popup(screen, views);
}

void TPopupMenu::ItemChosen(std::size_t index) {
  if (index >= items.size()) return;
  TMenuItem& item = *items[index];
  // OnClick returns nothing, so a refusal shows only as a changed count: 2 before and 3 after
  // greys the item out.
  const int refusedBefore = form.StayOnTopRefusals();
  item.Click();
  if (form.StayOnTopRefusals() != refusedBefore) {
    item.Checked = false;
    item.Enabled = false;
  }
}

}  // namespace gui
