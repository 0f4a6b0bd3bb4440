#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

float Slider::Clamped(float v) const {
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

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
  if (std::isnan(minValue) || std::isnan(maxValue)) return;
  min_ = minValue;
  max_ = maxValue;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  const float span = max_ - min_;
  return span == 0 ? 0.0f : std::clamp((value_ - min_) / span, 0.0f, 1.0f);
}

bool Slider::DragTo(float v) {
  if (!CanReceiveInput()) return false;
  Select();
  SetValue(v);
  return true;
}

}  // namespace ui
