#pragma once
#include "core/SettingsScriptableObject.h"
#include "engine/Json.h"

namespace game {

// The player's settings, stored as JSON under "GameSettings".
struct SettingsData {
  float volume = 1;
  float music = 1;
  GraphicsQuality graphics = GraphicsQuality::Medium;
  GameControllerType gameController = GameControllerType::Button;
  bool debugMode = false;

  SettingsData() = default;  // for reading a stored record
  explicit SettingsData(const SettingsScriptableObject& defaults)
      : volume(defaults.volume),
        music(defaults.music),
        graphics(defaults.graphics),
        gameController(defaults.gameController),
        debugMode(defaults.debugMode) {}

  bool operator==(const SettingsData&) const = default;
};

void to_json(engine::Json& j, const SettingsData& s);
void from_json(const engine::Json& j, SettingsData& s);

}  // namespace game
