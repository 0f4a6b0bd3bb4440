#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

namespace game {

// One paint colour; a car's colour is a position in the list.
struct VehicleColor {
  std::string colorName;
  engine::Color mainColor = engine::Color::Clear();
};

// The colour-list asset, in swatch order.
struct VehicleColorSO {
  std::vector<VehicleColor> colors;
};

}  // namespace game
