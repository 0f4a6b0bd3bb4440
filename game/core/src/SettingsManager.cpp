/*
 * Owns the current settings and passes them on to the rest of the game. Awake loads the stored
 * record, or the defaults when there is none, and applies everything. Each Update method changes
 * one field, saves the whole record and applies whatever depends on that field. Saving also raises
 * OnSettingsUpdated, which is how AudioController learns of new levels, since audio sources are
 * not touched here.
 */
#include "core/SettingsManager.h"

#include <string>

#include "core/SettingsSerializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "vehicle/GlobalSettings.h"

namespace game {

void SettingsManager::Awake() {
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
  engine::DontDestroyOnLoad(gameObject());
  LoadSettings();
}

void SettingsManager::LoadSettings() {
  if (auto stored = SettingsSerializer::LoadSettings()) {
    currentSettings_ = *stored;
  } else {
    if (!defaultSettings)
      engine::Debug::LogError("SettingsManager has no defaultSettings, using the built-in defaults");
    currentSettings_ = SettingsData(defaultSettings ? *defaultSettings : SettingsScriptableObject{});
    // Stores the defaults at once, so after a successful save later starts load that record and no
    // longer consult defaultSettings. On this path listeners are called twice: here, before
    // anything is applied, and again at the end.
    SaveSettings();
  }
  ApplyAllSettings();
  OnSettingsUpdated.Get().Invoke();
}

void SettingsManager::SaveSettings() {
  SettingsSerializer::SaveSettings(currentSettings_);
  OnSettingsUpdated.Get().Invoke();
}

void SettingsManager::UpdateVolume(float volume) {
  currentSettings_.volume = volume;
  // Listeners run inside this call, before the vehicle sound levels change; a handler that reads
  // vehicle::Settings() still sees the old ones.
  SaveSettings();
  ApplyAudioMusicControllerSettings();
}

void SettingsManager::UpdateMusic(float music) {
  currentSettings_.music = music;
  SaveSettings();
  ApplyAudioMusicControllerSettings();
}

void SettingsManager::UpdateGraphics(GraphicsQuality quality) {
  currentSettings_.graphics = quality;
  ApplyGraphicsSettings();
  SaveSettings();
}

void SettingsManager::UpdateGameController(GameControllerType controllerType) {
  currentSettings_.gameController = controllerType;
  ApplyVehicleControllerSettings();
  ApplyAudioMusicControllerSettings();
  SaveSettings();
}

void SettingsManager::UpdateDebugMode(bool debug) {
  currentSettings_.debugMode = debug;
  SaveSettings();
}

void SettingsManager::ApplyGraphicsSettings() {
  const auto level = static_cast<int>(currentSettings_.graphics);
  // A value outside 0 to 2 leaves the engine's quality level as it was, although the line below
  // still logs it.
  if (level >= 0 && level <= 2) engine::QualitySettings::SetQualityLevel(level, true);
  engine::Debug::Log("Graphics applied: " + Str(currentSettings_.graphics));
}

void SettingsManager::ApplyControllerSettings() {
  ApplyVehicleControllerSettings();
  ApplyAudioMusicControllerSettings();
}

void SettingsManager::ApplyAllSettings() {
  ApplyGraphicsSettings();
  ApplyVehicleControllerSettings();
  ApplyAudioMusicControllerSettings();
}

void SettingsManager::ApplyVehicleControllerSettings() {
  auto& vehicleSettings = vehicle::Settings();
  // An unknown controller type matches no case and keeps the previous control mode; the log line
  // prints the mode in force, not the one requested.
  switch (currentSettings_.gameController) {
    case GameControllerType::Button: vehicleSettings.controlMode = vehicle::TouchControlMode::TouchScreen; break;
    case GameControllerType::Wheel: vehicleSettings.controlMode = vehicle::TouchControlMode::SteeringWheel; break;
    case GameControllerType::Tilt: vehicleSettings.controlMode = vehicle::TouchControlMode::Gyro; break;
  }
  engine::Debug::Log("VPK Controller applied: " + std::string(vehicle::ModeName(vehicleSettings.controlMode)));
}

// Uses only the volume level: at 0.5 all four vehicle sound limits become 0.5, and the music level
// plays no part.
void SettingsManager::ApplyAudioMusicControllerSettings() {
  auto& vehicleSettings = vehicle::Settings();
  const float volume = currentSettings_.volume;
  vehicleSettings.maxBrakeSoundVolume = volume;
  vehicleSettings.maxGearShiftSoundVolume = volume;
  vehicleSettings.maxCrashSoundVolume = volume;
  vehicleSettings.maxWindSoundVolume = volume;
}

}  // namespace game
