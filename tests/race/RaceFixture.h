#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RaceSetup.h"
#include "content/race/RaceScenes.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "race/SingleplayerSetUp.h"
#include "race/Vehicle.h"
#include "racer/Autopilot.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"

namespace race_test {

// Build list: 0 is an empty stand-in for the boot scene, then the four maps.
using race_rig::RaceBuildList;

inline engine::WorldConfig RaceConfig(std::uint32_t seed = 7) {
  engine::WorldConfig config;
  config.buildList = RaceBuildList();
  config.seed = seed;
  return config;
}

// A world holding the wallet (as the boot scene leaves it) that loads one race scene.
class RaceSceneWorld {
 public:
  explicit RaceSceneWorld(std::uint32_t seed = 7) : world(RaceConfig(seed)) { race_rig::AddGameManager(); }

  game::GameData& data() { return *game::GameDataAsset(); }

  // Loads the map and runs the frame in which the scene starts.
  void Load(int buildIndex) {
    engine::SceneManager::LoadScene(buildIndex);
    world.Frames(2);
  }

  engine::Ref<game::RaceManagement> manager() const { return game::RaceManagement::instance.Get(); }
  engine::Ref<game::SceneInitializer> scene() const { return game::SceneInitializer::Instance.Get(); }
  engine::Ref<game::RaceUI> hud() const { return game::RaceUI::instance.Get(); }
  engine::Ref<game::Vehicle> player() const { return manager() ? manager()->myCar : engine::Ref<game::Vehicle>{}; }

  // Hands the local car to the player's autopilot, as the headless game does.
  void Autopilot() { ASSERT_TRUE(racer::Autopilot::TakeOver()); }

  support::TestWorld world;
};

}  // namespace race_test
