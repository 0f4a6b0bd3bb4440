#pragma once
#include <cstdint>
#include <vector>

#include "net/NetworkBehaviour.h"
#include "net/Networked.h"
#include "net/PlayerRef.h"

namespace game {

// The players a race is started for, as the spawner's state authority saw them when it
// spawned the spawner: the session is closed by then, so this one list gives every player
// its own start slot on every peer, whatever departures each peer has seen so far.
class RaceGrid : public net::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kCapacity = 8;

  net::NetworkedLinkedList<std::int32_t> players{this, "players", 0, kCapacity};

  // Writes the list once (state authority); ids in ascending order.
  void Fill(std::vector<net::PlayerRef> present);
  int Count() const;
  // The start slot of `player`: how many listed ids are below its own.
  int SlotOf(net::PlayerRef player) const;
  bool Lists(net::PlayerRef player) const;
};

}  // namespace game
