#pragma once
#include <cstdint>

#include "engine/Json.h"

namespace game {

// The session settings that travel with a hosted session.
struct SessionParams {
  std::int32_t sceneIndex = 0;
  std::int32_t maxPlayer = 0;
  std::int32_t laps = 0;
  bool hasAi = false;

  bool operator==(const SessionParams&) const = default;
};

void to_json(engine::Json& j, const SessionParams& p);
void from_json(const engine::Json& j, SessionParams& p);

}  // namespace game
