#pragma once
#include <optional>
#include <string_view>

#include "core/SettingsData.h"

namespace game {

// Reads and writes the settings record in the player-preference store.
class SettingsSerializer {
 public:
  // None when nothing (or empty text) is stored, or when the stored text is not a valid
  // record (with a warning). volume and music are clamped to 0..1.
  static std::optional<SettingsData> LoadSettings();
  // Writes the record and flushes the store.
  static void SaveSettings(const SettingsData& settings);

 private:
  static constexpr std::string_view SETTINGS_KEY = "GameSettings";
};

}  // namespace game
