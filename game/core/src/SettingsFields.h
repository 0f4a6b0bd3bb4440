#pragma once
#include "engine/Json.h"

namespace game::detail {

// The settings asset and the stored record share their member names.
template <class Record>
void ReadSettingsFields(const engine::Json& j, Record& s) {
  engine::JsonField(j, "volume", s.volume);
  engine::JsonField(j, "music", s.music);
  engine::JsonField(j, "graphics", s.graphics);
  engine::JsonField(j, "gameController", s.gameController);
  engine::JsonField(j, "debugMode", s.debugMode);
}

}  // namespace game::detail
