#pragma once
#include <string_view>

namespace vehicle {

// How the player steers on a touch screen.
enum class TouchControlMode { TouchScreen, SteeringWheel, Gyro };

// Printable name of a mode.
std::string_view ModeName(TouchControlMode mode);

// The package's process-wide settings (one copy per engine world).
struct GlobalSettings {
  TouchControlMode controlMode = TouchControlMode::TouchScreen;
  float maxBrakeSoundVolume = 1;
  float maxGearShiftSoundVolume = 1;
  float maxCrashSoundVolume = 1;
  float maxWindSoundVolume = 1;
};

// The current world's settings.
GlobalSettings& Settings();

}  // namespace vehicle
