#include "content/build/GameBuild.h"

#include <algorithm>

#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "content/race/RaceScenes.h"

namespace content {

std::shared_ptr<const engine::BuildList> GameBuildList() {
  auto list = std::make_shared<engine::BuildList>();
  list->push_back(BootScene());
  for (auto& scene : RaceScenes()) list->push_back(std::move(scene));
  list->push_back(MainMenuScene(kMainMenuSceneIndex));
  std::sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.buildIndex < b.buildIndex; });
  return list;
}

}  // namespace content
