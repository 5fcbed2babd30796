#pragma once

#include <windows.h>

#include "gui/Peers.h"

namespace gui::win32 {

// A context menu built afresh from the items' own state each time it opens, so the check
// marks always show what the items hold.
class Win32PopupMenuPeer : public PopupMenuPeer {
 public:
  Win32PopupMenuPeer(::HWND owner, MenuEvents& events);

  void Popup(TPoint screen, const std::vector<MenuItemView>& items) override;

 private:
  ::HWND owner;
  MenuEvents& events;
};

}  // namespace gui::win32
