/*
 * Tests the way from the boot scene to the main menu. The boot scene creates the lasting managers
 * and a loader, which waits and then opens the menu scene by its build index. The tests load the
 * boot scene directly, run frames or seconds, and look at the active scene, the surviving objects
 * and the log.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "content/core/BootScene.h"
#include "core/FPSCounter.h"
#include "core/MenuLoader.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

// Boot scene plus empty scenes for the rest of the build.
std::shared_ptr<const engine::BuildList> BootBuild() {
  // Works on a copy, since the shared list is const, and swaps the real boot scene in at index 0.
  auto list = std::make_shared<engine::BuildList>(*coretest::EmptyScenes(6));
  (*list)[0] = content::BootScene();
  return list;
}

TEST(CoreBoot, OpensTheMainMenuThreeSecondsAfterStart) {
  support::TestWorld world(coretest::WithScenes(BootBuild()));
  world->LoadSceneNow(content::kBootSceneIndex);
  world.Frames(1);  // Start requests the delayed call
  const float started = engine::Time::time();
  // The 600-frame limit ends the wait if the menu never opens, and the assertion then fails
  // instead of hanging.
  ASSERT_TRUE(world.Until([] { return engine::SceneManager::GetActiveScene().buildIndex != 0; }, 600));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kMainMenuSceneIndex);
  // Frames are whole steps, so the delay may miss 3 seconds by up to two and a half frames, about
  // 0.04 s.
  EXPECT_NEAR(engine::Time::time() - started, 3.0f, 2.5f / 60);
  EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

TEST(CoreBoot, SingletonsShareTheAssetAndSurviveTheLoad) {
  support::TestWorld world(coretest::WithScenes(BootBuild()));
  world->LoadSceneNow(content::kBootSceneIndex);
  world.Seconds(4);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kMainMenuSceneIndex);
  ASSERT_TRUE(game::GameManager::Instance);
  ASSERT_TRUE(game::SettingsManager::Instance);
  // Compares pointers: the manager must hold the asset object itself, not an equal copy.
  EXPECT_EQ(game::GameManager::Instance->gameData, game::GameDataAsset());
  EXPECT_EQ(game::SettingsManager::Instance->defaultSettings, game::DefaultSettingsAsset());
  EXPECT_TRUE(engine::FindObjectOfType<game::FPSCounter>());
  EXPECT_FALSE(engine::FindObjectOfType<game::MenuLoader>(true));
  // The settings are in the store after boot, although nothing has changed them.
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameSettings"),
            R"({"volume":1.0,"music":1.0,"graphics":1,"gameController":0,"debugMode":false})");
}

TEST(CoreBoot, ReloadedBootSceneKeepsTheFirstSingletons) {
  support::TestWorld world(coretest::WithScenes(BootBuild()));
  world->LoadSceneNow(content::kBootSceneIndex);
  world.Frames(1);
  auto gm = game::GameManager::Instance.Get();
  auto sm = game::SettingsManager::Instance.Get();
  engine::SceneManager::LoadScene(content::kBootSceneIndex);
  world.Frames(2);
  EXPECT_EQ(game::GameManager::Instance.Get(), gm);
  EXPECT_EQ(game::SettingsManager::Instance.Get(), sm);
  // The counts show that the second set of objects is gone, not merely passed over as the
  // instance.
  EXPECT_EQ(engine::FindObjectsOfType<game::GameManager>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<game::FPSCounter>().size(), 1u);
}

TEST(CoreBoot, InvalidIndexLogsAnErrorAndLoadsNothing) {
  // The scenes are 0 to 2, so these are one below the range, one just past its end and one well
  // beyond it.
  for (int index : {-1, 3, 7}) {
    SCOPED_TRACE(index);
    support::TestWorld world(coretest::WithScenes(coretest::EmptyScenes(3)));
    world->LoadSceneNow(0);
    {
      engine::BuildScope build;
      auto loader = engine::CreateGameObject("Loader")->AddComponent<game::MenuLoader>();
      loader->mainMenuScene = index;
      loader->waitTime = 0.5f;
    }
    // Longer than the 0.5 s wait, so the loader has acted by the time the scene and log are
    // checked.
    world.Seconds(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error),
              (std::vector<std::string>{engine::Format("Invalid scene index: {0}", index)}));
  }
}

}  // namespace
