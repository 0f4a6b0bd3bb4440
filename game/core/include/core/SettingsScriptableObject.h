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

// The members that the defaults asset and the stored settings share, in stored order.
// Volumes are read wide: a number beyond any float is out of range like any other, and the
// reader clamps it, rather than a reason to drop the whole record.
template <class Record, class V>
void SettingsFields(Record& s, V& v) {
  v("volume", engine::WideFloat{s.volume}), v("music", engine::WideFloat{s.music});
  v("graphics", s.graphics), v("gameController", s.gameController), v("debugMode", s.debugMode);
}

// Editor asset of the settings used when nothing is stored.
struct SettingsScriptableObject {
  float volume = 1;  // 0 to 1
  float music = 1;   // 0 to 1
  GraphicsQuality graphics = GraphicsQuality::Medium;
  GameControllerType gameController = GameControllerType::Button;
  bool debugMode = false;

  template <class V>
  void io(V& v) {
    SettingsFields(*this, v);
  }
};

inline constexpr std::string_view kDefaultSettingsAssetPath = "core/assets/GameSettings.json";

// The world's defaults asset, read on first use; an unreadable asset is logged and gives
// the constructor defaults.
std::shared_ptr<const SettingsScriptableObject> DefaultSettingsAsset();

}  // namespace game
