#include "content/core/BootScene.h"

#include "core/FPSCounter.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/MenuLoader.h"
#include "core/SettingsManager.h"
#include "core/SettingsScriptableObject.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace content {

engine::SceneDef BootScene() {
  engine::SceneDef scene;
  scene.buildIndex = kBootSceneIndex;
  scene.name = "Boot";
  scene.build = [] {
    auto gm = engine::CreateGameObject("GameManager");
    gm->AddComponent<game::GameManager>()->gameData = game::GameDataAsset();
    gm->AddComponent<game::FPSCounter>();  // kept across loads with its holder

    auto settings = engine::CreateGameObject("SettingsManager");
    settings->AddComponent<game::SettingsManager>()->defaultSettings = game::DefaultSettingsAsset();

    auto loader = engine::CreateGameObject("MenuLoader")->AddComponent<game::MenuLoader>();
    loader->mainMenuScene = kMainMenuSceneIndex;
    loader->waitTime = 3;
  };
  return scene;
}

}  // namespace content
