/*
 * Flips the claimed flag in the caller's own reward object; a second claim only logs a warning and
 * changes nothing.
 */
#include "seasonpass/SeasonPassRewardManager.h"

#include "engine/Log.h"

namespace game::SeasonPassModule {

void SeasonPassRewardManager::ClaimReward(SeasonPassReward& passReward) {
  if (passReward.IsClaimed) {
    engine::Debug::LogWarning("Reward already claimed!");
    return;
  }
  passReward.IsClaimed = true;
  engine::Debug::Log("Reward Claimed: " + passReward.RewardName);
}

}  // namespace game::SeasonPassModule
