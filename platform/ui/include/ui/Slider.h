#pragma once
#include "engine/Event.h"
#include "ui/Selectable.h"

namespace ui {

// A value kept inside [minValue, maxValue].
class Slider : public Selectable {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  // Runs with the new value whenever the value changes.
  engine::Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped into the range; a value that is not a number is ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Sets the range and clamps the value into it (notifying when that changes it). A bound
  // that is not finite is ignored.
  void SetRange(float minValue, float maxValue);
  // Position of the value in the range, 0 to 1.
  float normalizedValue() const;

  // A drag of the handle to `v`, as a renderer's input delivers it: ignored unless the
  // slider can receive input. True if it acted.
  bool DragTo(float v);

 private:
  float Clamped(float v) const;
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
};

}  // namespace ui
