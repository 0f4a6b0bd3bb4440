/*
 * Lists player ids up to kCapacity and derives a grid slot from how many listed ids are smaller.
 */
#include "multiplayer/RaceGrid.h"

#include <algorithm>

namespace game {

void RaceGrid::Fill(std::vector<net::PlayerRef> present) {
  std::sort(present.begin(), present.end());
  auto list = players.Get();
  list.Clear();
  for (const net::PlayerRef p : present)
    if (list.Count() < static_cast<int>(kCapacity)) list.Add(p.PlayerId());
}

int RaceGrid::Count() const { return players.Get().Count(); }

// With 2, 5 and 7 listed, 5 gets 1; unlisted 6 gets 2, the same as 7.
int RaceGrid::SlotOf(net::PlayerRef player) const {
  int below = 0;
  for (const std::int32_t id : players.Get())
    if (id < player.PlayerId()) ++below;
  return below;
}

bool RaceGrid::Lists(net::PlayerRef player) const { return players.Get().Contains(player.PlayerId()); }

}  // namespace game
