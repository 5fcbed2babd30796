/*
 * Shows a popup menu made from a list of items and reports the choice as an index into that list.
 */
#include "gui/qt/QtMenu.h"

namespace gui::qt {

QtPopupMenuPeer::QtPopupMenuPeer(QWidget& owner, MenuEvents& menuEvents)
    : events(menuEvents), menu(std::make_unique<QMenu>(&owner)) {}

QtPopupMenuPeer::~QtPopupMenuPeer() = default;

void QtPopupMenuPeer::Popup(TPoint screen, const std::vector<MenuItemView>& items) {
  // Built afresh each time from the items' own state, which alone decides the check marks.
  menu->clear();
  for (std::size_t index = 0; index < items.size(); ++index) {
    const MenuItemView& item = items[index];
    QAction* action = menu->addAction(
        QString::fromLatin1(item.Caption.data(), static_cast<qsizetype>(item.Caption.size())));
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    action->setCheckable(item.Checked);
    action->setChecked(item.Checked);
    action->setEnabled(item.Enabled);
    // Queued, so the handler runs from the event loop after the triggered signal has returned; the
    // index is captured by value.
    QObject::connect(
        action, &QAction::triggered, menu.get(), [this, index] { events.ItemChosen(index); },
        Qt::QueuedConnection);
  }
  menu->popup(QPoint(screen.X, screen.Y));
}

}  // namespace gui::qt
