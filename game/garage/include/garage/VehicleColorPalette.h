#pragma once
#include <algorithm>
#include <array>

#include "engine/Math.h"

namespace game {

// A fixed ten-colour table with a clamped lookup.
struct VehicleColorPalette {
  static constexpr std::array<engine::Color, 10> Colors{{
      {1, 1, 1, 1},                       // white
      {0, 0, 0, 1},                       // black
      {1, 0, 0, 1},                       // red
      {0, 0, 1, 1},                       // blue
      {0, 1, 0, 1},                       // green
      {1, 0.92156863f, 0.015686275f, 1},  // yellow
      {0, 1, 1, 1},                       // cyan
      {1, 0, 1, 1},                       // magenta
      {1, 0.5f, 0, 1},                    // orange
      {0.5f, 0, 0.5f, 1},                 // purple
  }};

  static constexpr engine::Color GetColorByIndex(int index) {
    return Colors[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(Colors.size()) - 1))];
  }
};

}  // namespace game
