#pragma once
#include "engine/Component.h"

namespace vehicle {

// One on-screen driving control; its value runs from 0 (released) to 1 (fully pressed).
class TouchControl : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  float value() const { return value_; }
  // Clamped to 0..1; anything not a number counts as released.
  void SetValue(float v);
  void Press() { value_ = 1; }
  void Release() { value_ = 0; }

 private:
  float value_ = 0;
};

}  // namespace vehicle
