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

  template <class V>
  void io(V& v) {
    SettingsFields(*this, v);
  }
};

}  // namespace game
