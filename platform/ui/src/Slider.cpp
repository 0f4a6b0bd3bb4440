#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

float Slider::Clamped(float v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  const float next = Clamped(v);
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = Clamped(v);
}

void Slider::SetRange(float minValue, float maxValue) {
  // An endless range would let the value itself become infinite.
  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
  min_ = minValue;
  max_ = maxValue;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  // In double: the span of two finite floats can overflow a float.
  const double span = static_cast<double>(max_) - min_;
  if (span == 0) return 0.0f;
  return static_cast<float>(std::clamp((static_cast<double>(value_) - min_) / span, 0.0, 1.0));
}

bool Slider::DragTo(float v) {
  if (!CanReceiveInput()) return false;
  Select();
  SetValue(v);
  return true;
}

}  // namespace ui
