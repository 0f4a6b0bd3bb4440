#pragma once
#include <cstdint>
#include <tuple>

#include "net/NetForm.h"
#include "net/NetworkBool.h"

namespace game {

// A lobby roster entry's value: the player's id in the session and their ready flag.
struct PlayerInSession {
  std::int32_t playerID = 0;
  net::NetworkBool isReady;

  static constexpr auto netFields = std::make_tuple(&PlayerInSession::playerID, &PlayerInSession::isReady);
  bool operator==(const PlayerInSession&) const = default;
};

}  // namespace game
