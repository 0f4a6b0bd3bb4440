/*
 * Collects the boot, race and main menu scenes into a freshly made list, wrapping the boot scene's
 * build step so that the network templates are registered before its objects are created.
 */
#include "content/build/GameBuild.h"

#include <algorithm>

#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "content/multiplayer/NetworkTemplates.h"
#include "content/race/RaceScenes.h"

namespace content {

std::shared_ptr<const engine::BuildList> GameBuildList() {
  auto list = std::make_shared<engine::BuildList>();
  engine::SceneDef boot = BootScene();
  // Every peer boots once: its world learns the networked templates others may spawn.
  boot.build = [build = std::move(boot.build)] {
    RegisterNetworkTemplates();
    build();
  };
  list->push_back(std::move(boot));
  for (auto& scene : RaceScenes()) list->push_back(std::move(scene));
  list->push_back(MainMenuScene(kMainMenuSceneIndex));
  // The menu is appended after the races, yet its index 4 comes before DesertMap's 5.
  std::sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.buildIndex < b.buildIndex; });
  return list;
}

}  // namespace content
