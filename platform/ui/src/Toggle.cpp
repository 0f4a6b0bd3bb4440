/*
 * Switches a toggle and notifies only on real changes; a click must pass CanReceiveInput first.
 */
#include "ui/Toggle.h"

namespace ui {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!CanReceiveInput()) return false;
  Select();
  SetIsOn(!isOn_);
  return true;
}

}  // namespace ui
