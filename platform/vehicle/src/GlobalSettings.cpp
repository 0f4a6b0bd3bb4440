/*
 * Names the touch control modes and hands out the current world's settings.
 */
#include "vehicle/GlobalSettings.h"

#include "engine/World.h"

namespace vehicle {

std::string_view ModeName(TouchControlMode mode) {
  switch (mode) {
    case TouchControlMode::TouchScreen: return "TouchScreen";
    case TouchControlMode::SteeringWheel: return "SteeringWheel";
    case TouchControlMode::Gyro: return "Gyro";
  }
  // Reached only by a value outside the enum.
  return "Unknown";
}

GlobalSettings& Settings() {
  static const engine::WorldStatic<GlobalSettings> settings;
  return settings.Get();
}

}  // namespace vehicle
