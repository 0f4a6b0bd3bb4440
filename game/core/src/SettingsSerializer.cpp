/*
 * Moves the settings record between its JSON text and the player-preference store, clamping both
 * levels on load and logging store errors on save.
 */
#include "core/SettingsSerializer.h"

#include <string>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/PlayerPrefs.h"

namespace game {

std::optional<SettingsData> SettingsSerializer::LoadSettings() {
  if (!engine::PlayerPrefs::HasKey(SETTINGS_KEY)) return std::nullopt;
  const std::string text = engine::PlayerPrefs::GetString(SETTINGS_KEY);
  auto read = engine::FromJson<SettingsData>(text);
  if (!read.ok()) {
    engine::Debug::LogWarning("Stored GameSettings is not a valid settings record, using the defaults: " + read.error);
    return std::nullopt;
  }
  // A read can succeed without a value, as for empty text; that passes through as none, without a
  // warning.
  if (read.value) {
    // Sliders give 0..1; an edited or damaged store must not push sources past that.
    read.value->volume = engine::Clamp(read.value->volume, 0.0f, 1.0f);
    read.value->music = engine::Clamp(read.value->music, 0.0f, 1.0f);
  }
  return read.value;
}

void SettingsSerializer::SaveSettings(const SettingsData& settings) {
  try {
    engine::PlayerPrefs::SetString(SETTINGS_KEY, engine::ToJson(settings));
    engine::PlayerPrefs::Save();
  } catch (const engine::StoreError& e) {
    // The failure stops here, so SettingsManager still notifies its listeners and the new values
    // last for this run.
    engine::Debug::LogError(std::string("Settings not saved: ") + e.what());
  }
}

}  // namespace game
