/*
 * Writes the target speeds for the chosen difficulty into two waypoint lists, once at start;
 * without game data or a matching difficulty the waypoints keep the speeds they have.
 */
#include "race/DifficultyManager.h"

namespace game {

void DifficultyManager::Start() {
  if (!data) return;
  const SpeedData* s = nullptr;
  switch (data->difficulty) {
    case Difficulty::Easy: s = &lowDifficulty; break;
    case Difficulty::Medium: s = &midDifficulty; break;
    case Difficulty::Hard: s = &highDifficulty; break;
  }
  if (!s) return;
  for (const auto& w : highSpeedWaypoints)
    if (w) w->targetSpeed = s->highSpeed;
  for (const auto& w : slowSpeedWaypoints)
    if (w) w->targetSpeed = s->lowSpeed;
}

}  // namespace game
