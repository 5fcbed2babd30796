/*
 * Declares the popup menu peer, which keeps one QMenu for its whole life and refills it at each
 * Popup.
 */
#pragma once

#include <QMenu>
#include <memory>

#include "gui/Peers.h"

namespace gui::qt {

class QtPopupMenuPeer : public PopupMenuPeer {
 public:
  QtPopupMenuPeer(QWidget& owner, MenuEvents& events);
  ~QtPopupMenuPeer() override;
  QtPopupMenuPeer(const QtPopupMenuPeer&) = delete;
  QtPopupMenuPeer& operator=(const QtPopupMenuPeer&) = delete;
  QtPopupMenuPeer(QtPopupMenuPeer&&) = delete;
  QtPopupMenuPeer& operator=(QtPopupMenuPeer&&) = delete;

  void Popup(TPoint screen, const std::vector<MenuItemView>& items) override;

 private:
  // Held by reference, so it must outlive the peer.
  MenuEvents& events;
  std::unique_ptr<QMenu> menu;
};

}  // namespace gui::qt
