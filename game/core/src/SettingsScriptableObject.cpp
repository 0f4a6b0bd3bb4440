#include "core/SettingsScriptableObject.h"

#include <exception>

#include "SettingsFields.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {

std::string Str(GraphicsQuality v) {
  switch (v) {
    case GraphicsQuality::Low: return "Low";
    case GraphicsQuality::Medium: return "Medium";
    case GraphicsQuality::High: return "High";
  }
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

void from_json(const engine::Json& j, SettingsScriptableObject& s) { detail::ReadSettingsFields(j, s); }

std::shared_ptr<const SettingsScriptableObject> DefaultSettingsAsset() {
  static const engine::WorldStatic<std::shared_ptr<const SettingsScriptableObject>> asset;
  auto& slot = asset.Get();
  if (!slot) {
    auto defaults = std::make_shared<SettingsScriptableObject>();
    try {
      from_json(engine::LoadJsonAsset(kDefaultSettingsAssetPath), *defaults);
    } catch (const std::exception& e) {
      *defaults = SettingsScriptableObject{};
      engine::Debug::LogError(std::string("Default settings asset could not be read, using the built-in defaults: ") +
                              e.what());
    }
    slot = std::move(defaults);
  }
  return slot;
}

}  // namespace game
