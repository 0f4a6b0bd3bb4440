#pragma once
#include "engine/Event.h"
#include "ui/Selectable.h"

namespace ui {

class Toggle : public Selectable {
 public:
  // Runs with the new state whenever the state changes.
  engine::Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  // A pointer click: flips the state when the toggle can receive input. True if it acted.
  bool Click();

 private:
  bool isOn_ = false;
};

}  // namespace ui
