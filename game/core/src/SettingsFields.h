#pragma once
#include <algorithm>

#include "engine/Json.h"

namespace game::detail {

// The settings asset and the stored record share their member names.
template <class Record>
void ReadSettingsFields(const engine::Json& j, Record& s) {
  // Volumes are read wide: a number beyond any float is out of range like any other, and
  // the reader clamps it, rather than a reason to drop the whole record.
  const auto volume = [&](const char* key, float& field) {
    double v = field;
    engine::JsonField(j, key, v);
    field = static_cast<float>(std::clamp(v, -1e30, 1e30));
  };
  volume("volume", s.volume);
  volume("music", s.music);
  engine::JsonField(j, "graphics", s.graphics);
  engine::JsonField(j, "gameController", s.gameController);
  engine::JsonField(j, "debugMode", s.debugMode);
}

}  // namespace game::detail
