#pragma once
#include <memory>

#include "engine/Scene.h"

namespace content {

// The game's scenes by build index: 0 boot, 1 CityMap, 2 SnowMap, 3 ForestMap, 4 main
// menu, 5 DesertMap.
std::shared_ptr<const engine::BuildList> GameBuildList();

}  // namespace content
