#pragma once

#include <QObject>

namespace gui::qt {

// The helper object of class Helper that a window owns as a direct child, if it has one. Each
// helper carries its class's name (Helper::Name) as its object name, so that it is found again
// without Qt's meta-object information, which qobject_cast needs.
template <typename Helper>
Helper* FindHelper(QObject& owner) {
  return dynamic_cast<Helper*>(owner.findChild<QObject*>(Helper::Name, Qt::FindDirectChildrenOnly));
}

}  // namespace gui::qt
