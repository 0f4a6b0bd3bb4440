#pragma once

namespace vehicle {

// One frame's driving inputs. Ranges: steer -1 (left) to 1 (right), the rest 0 to 1.
struct CarInput {
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float clutchInput = 0;
  float handbrakeInput = 0;
  float boostInput = 0;

  bool operator==(const CarInput&) const = default;
};

}  // namespace vehicle
