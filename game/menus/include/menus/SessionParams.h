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
};

inline constexpr int kMaxSessionPlayers = 8;
inline constexpr int kMinSessionPlayers = 2;
inline constexpr int kMinSessionLaps = 1;
inline constexpr int kMaxSessionLaps = 3;

// One of the maps' build indices.
bool IsSessionMap(std::int32_t sceneIndex);

// The settings a race can hold: maxPlayer 2..min(8, startSlots), laps 1..3, and a map id
// (an unknown map becomes the first one). Applied to what is read and to what is published.
SessionParams Clamped(SessionParams p, int startSlots = kMaxSessionPlayers);

// Written as {"sceneIndex":..,"maxPlayer":..,"laps":..,"hasAi":{"_value":0|1}}; hasAi is a
// networked bool, whose JSON form is that nested record.
void to_json(engine::Json& j, const SessionParams& p);
void from_json(const engine::Json& j, SessionParams& p);

}  // namespace game
