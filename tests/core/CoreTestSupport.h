/*
 * Builds the managers and scene lists that the core tests start from. The manager helpers need a
 * live world and assign the component's data inside the build scope that creates it. The scene
 * helpers come earlier, since their list and config are passed to the world's constructor.
 */
#pragma once
#include <memory>
#include <string>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "engine/Engine.h"

namespace coretest {

inline engine::Ref<game::GameManager> MakeGameManager(std::shared_ptr<game::GameData> data,
                                                      const std::string& name = "GameManager") {
  engine::BuildScope build;
  auto gm = engine::CreateGameObject(name)->AddComponent<game::GameManager>();
  gm->gameData = std::move(data);
  return gm;
}

inline engine::Ref<game::SettingsManager> MakeSettingsManager(
    std::shared_ptr<const game::SettingsScriptableObject> defaults =
        std::make_shared<game::SettingsScriptableObject>()) {
  engine::BuildScope build;
  auto sm = engine::CreateGameObject("SettingsManager")->AddComponent<game::SettingsManager>();
  sm->defaultSettings = std::move(defaults);
  return sm;
}

// A build list of empty scenes 0..count-1, for load tests.
inline std::shared_ptr<const engine::BuildList> EmptyScenes(int count) {
  auto list = std::make_shared<engine::BuildList>();
  // Each scene's build index equals its place in the list, so a test can replace entry 0 and still
  // have scene 0.
  for (int i = 0; i < count; ++i) list->push_back({i, "Scene" + std::to_string(i), [] {}});
  return list;
}

inline engine::WorldConfig WithScenes(std::shared_ptr<const engine::BuildList> list) {
  engine::WorldConfig config;
  config.buildList = std::move(list);
  return config;
}

}  // namespace coretest
