#include "gui/win32/Win32Menu.h"

#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

Win32PopupMenuPeer::Win32PopupMenuPeer(::HWND ownerWindow, MenuEvents& menuEvents)
    : owner(ownerWindow), events(menuEvents) {}

void Win32PopupMenuPeer::Popup(TPoint screen, const std::vector<MenuItemView>& items) {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  // Command 0 means "nothing chosen", so item i is command i + 1.
  for (std::size_t index = 0; index < items.size(); ++index) {
    const MenuItemView& item = items[index];
    const UINT flags = MF_STRING | (item.Checked ? MF_CHECKED : MF_UNCHECKED) |
                       (item.Enabled ? MF_ENABLED : MF_GRAYED);
    AppendMenuA(menu.get(), flags, index + 1, item.Caption.c_str());
  }
  // Without the owner in the foreground, a click elsewhere would not close the menu.
  SetForegroundWindow(owner);
  const auto command = static_cast<UINT_PTR>(
      TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.X, screen.Y,
                     0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  if (command != 0) events.ItemChosen(command - 1);
}

}  // namespace gui::win32
