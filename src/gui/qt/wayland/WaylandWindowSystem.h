#pragma once

#include "gui/qt/session/WindowSystem.h"

namespace gui::qt {

class WaylandWindowSystem : public WindowSystem {
 public:
  void Prepare(QWidget& window) override;
  void DemandAttention(QWidget& window, bool enabled) override;
  void SeeThrough(QWidget& window, QRgb key) override;
  void SeeThroughOff(QWidget& window) override;
  void SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags,
                       const std::function<void()>& moved) override;
  bool KeepsAbove(QWidget& window) override;
};

}  // namespace gui::qt
