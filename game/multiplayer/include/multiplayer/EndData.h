#pragma once
#include <cstdint>
#include <tuple>

#include "net/NetworkString.h"

namespace game {

// One finisher of an online race, as the result list holds it (23 words).
struct EndData {
  std::int32_t position = 0;
  double totalTime = 0;
  net::NetworkString<16> playerName;
  std::int32_t playerID = 0;
  std::int64_t rewardAmount = 0;
  static constexpr auto netFields = std::make_tuple(&EndData::position, &EndData::totalTime, &EndData::playerName,
                                                    &EndData::playerID, &EndData::rewardAmount);
};

}  // namespace game
