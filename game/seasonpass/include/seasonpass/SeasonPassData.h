#pragma once
#include <string>
#include <vector>

#include "seasonpass/DateTime.h"
#include "seasonpass/SeasonPassReward.h"

namespace game::SeasonPassModule {

// A season definition (an authored asset). Both dates are inclusive.
struct SeasonPassData {
  static constexpr const char* kDefaultAssetName = "NewSeason";

  std::string SeasonName;
  DateTime StartDate{};
  DateTime EndDate{};
  std::vector<SeasonPassReward> FreeRewards;
  std::vector<SeasonPassReward> PremiumRewards;
};

}  // namespace game::SeasonPassModule
