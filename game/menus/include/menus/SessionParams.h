#pragma once
#include <cstdint>
#include <optional>

#include "engine/Json.h"
#include "net/NetworkBool.h"

namespace game {

// The host's AI flag in its networked-bool form; hosts of earlier builds wrote a plain bool.
struct NetworkBoolForm {
  bool& value;
  std::optional<engine::Json> Write() const { return engine::Json(net::NetworkBool(value)); }
  void Read(const engine::Json& v) const { value = v.is_boolean() ? v.get<bool>() : bool(v.get<net::NetworkBool>()); }
};

// The session settings that travel with a hosted session ("gamedata").
struct SessionParams {
  std::int32_t sceneIndex = 0;
  std::int32_t maxPlayer = 0;
  std::int32_t laps = 0;
  bool hasAi = false;

  bool operator==(const SessionParams&) const = default;

  // hasAi travels as a networked bool, whose JSON form is {"_value":0|1}.
  template <class V>
  void io(V& v) {
    v("sceneIndex", sceneIndex), v("maxPlayer", maxPlayer), v("laps", laps), v("hasAi", NetworkBoolForm{hasAi});
  }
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

}  // namespace game
