#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace game {

enum class GraphicsQuality : std::int32_t { Low = 0, Medium = 1, High = 2 };
enum class GameControllerType : std::int32_t { Button = 0, Wheel = 1, Tilt = 2 };

// Name, or the number of a value without one.
std::string Str(GraphicsQuality v);
std::string Str(GameControllerType v);

// Editor asset of the settings used when nothing is stored.
struct SettingsScriptableObject {
  float volume = 1;  // 0 to 1
  float music = 1;   // 0 to 1
  GraphicsQuality graphics = GraphicsQuality::Medium;
  GameControllerType gameController = GameControllerType::Button;
  bool debugMode = false;
};

void from_json(const engine::Json& j, SettingsScriptableObject& s);

inline constexpr std::string_view kDefaultSettingsAssetPath = "core/assets/GameSettings.json";

// The world's defaults asset, read on first use; an unreadable asset is logged and gives
// the constructor defaults.
std::shared_ptr<const SettingsScriptableObject> DefaultSettingsAsset();

}  // namespace game
