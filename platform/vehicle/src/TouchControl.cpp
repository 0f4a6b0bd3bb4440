/*
 * Keeps a control's value within 0 to 1, whatever is passed.
 */
#include "vehicle/TouchControl.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

void TouchControl::SetValue(float v) { value_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace vehicle
