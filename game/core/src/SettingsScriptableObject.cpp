/*
 * Names the graphics and controller enums and supplies the default settings. DefaultSettingsAsset
 * reads and checks the asset when its slot is empty, falls back to the built-in defaults when that
 * throws, and keeps the result for later calls.
 */
#include "core/SettingsScriptableObject.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

std::string Str(GraphicsQuality v) {
  switch (v) {
    case GraphicsQuality::Low: return "Low";
    case GraphicsQuality::Medium: return "Medium";
    case GraphicsQuality::High: return "High";
  }
  // Reached for a number that has no enumerator; 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(v));
}

std::string Str(GameControllerType v) {
  switch (v) {
    case GameControllerType::Button: return "Button";
    case GameControllerType::Wheel: return "Wheel";
    case GameControllerType::Tilt: return "Tilt";
  }
  return std::to_string(static_cast<std::int32_t>(v));
}

namespace {
void CheckAuthored(const SettingsScriptableObject& s) {
  const auto require = [](bool ok, const char* member, const char* what) {
    if (!ok) throw std::runtime_error(std::string("member \"") + member + "\" " + what);
  };
  // Both ends are allowed, and NaN fails because its comparisons are false.
  require(s.volume >= 0 && s.volume <= 1, "volume", "is not from 0 to 1");
  require(s.music >= 0 && s.music <= 1, "music", "is not from 0 to 1");
  require(s.graphics >= GraphicsQuality::Low && s.graphics <= GraphicsQuality::High, "graphics", "has no such value");
  require(s.gameController >= GameControllerType::Button && s.gameController <= GameControllerType::Tilt,
          "gameController", "has no such value");
}
}  // namespace

std::shared_ptr<const SettingsScriptableObject> DefaultSettingsAsset() {
  static const engine::WorldStatic<std::shared_ptr<const SettingsScriptableObject>> asset;
  auto& slot = asset.Get();
  if (!slot) {
    // Filled through a non-const pointer and then stored as const, so callers share one read-only
    // copy.
    auto defaults = std::make_shared<SettingsScriptableObject>();
    try {
      engine::ReadFields(engine::LoadJsonAsset(kDefaultSettingsAssetPath), *defaults);
      // One bad member rejects the whole asset: a volume of 1.5 also discards a valid music level.
      CheckAuthored(*defaults);
    } catch (const std::exception& e) {
      *defaults = SettingsScriptableObject{};
      engine::Debug::LogError("Default settings asset " + std::string(kDefaultSettingsAssetPath) +
                              " could not be read, using the built-in defaults: " + e.what());
    }
    slot = std::move(defaults);
  }
  return slot;
}

}  // namespace game
