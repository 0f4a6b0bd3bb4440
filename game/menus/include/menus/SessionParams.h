#pragma once
#include <cstdint>

#include "engine/Json.h"

namespace game {

// The session settings that travel with a hosted session ("gamedata").
struct SessionParams {
  std::int32_t sceneIndex = 0;
  std::int32_t maxPlayer = 0;
  std::int32_t laps = 0;
  bool hasAi = false;

  bool operator==(const SessionParams&) const = default;

  template <class V>
  void io(V& v) {
    v("sceneIndex", sceneIndex), v("maxPlayer", maxPlayer), v("laps", laps), v("hasAi", hasAi);
  }
};

}  // namespace game
