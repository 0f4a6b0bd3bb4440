/*
 * Turns an accepted click into a selection, then the listener calls.
 */
#include "ui/Button.h"

namespace ui {

bool Button::Click() {
  if (!CanReceiveInput()) return false;
  Select();
  onClick.Invoke();
  return true;
}

}  // namespace ui
