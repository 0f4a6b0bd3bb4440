#pragma once
// What race tests and benchmarks share: the race scenes behind a bare boot scene, and the game
// manager holding the shared game data that a race scene reads its set-up from.
#include <memory>

#include "content/race/RaceScenes.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"

namespace race_rig {

inline std::shared_ptr<const engine::BuildList> RaceBuildList() {
  auto list = std::make_shared<engine::BuildList>();
  list->push_back({0, "Boot", [] {}});
  for (auto& scene : content::RaceScenes()) list->push_back(std::move(scene));
  return list;
}

// In the current world; the returned record is the one the race scene will read.
inline game::GameData& AddGameManager() {
  {
    engine::BuildScope build;
    engine::CreateGameObject("GameManager")->AddComponent<game::GameManager>()->gameData = game::GameDataAsset();
  }
  return *game::GameDataAsset();
}

}  // namespace race_rig
