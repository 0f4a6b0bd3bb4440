#pragma once
#include "engine/Component.h"
#include "seasonpass/SeasonPassReward.h"

namespace game::SeasonPassModule {

// Marks rewards as claimed. Claims live in memory only.
class SeasonPassRewardManager : public engine::Component {
 public:
  void ClaimReward(SeasonPassReward& passReward);
};

}  // namespace game::SeasonPassModule
