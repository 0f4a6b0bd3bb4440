#pragma once
#include <cstdint>
#include <vector>

#include "garage/VehiclePair.h"

namespace game {

// The roster asset: every car the player can own, in garage order.
struct PlayerVehiclesSO {
  std::vector<VehiclePair> availableVehicles;
  std::int32_t selectedCarId = 0;
};

}  // namespace game
