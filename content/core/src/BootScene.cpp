/*
 * Defines the boot scene as a SceneDef whose build function creates four objects: the game
 * manager, the settings manager, the network manager and the menu loader. Calling BootScene
 * creates none of them; that happens when the stored function runs. The scene's own index and the
 * menu's come from shared constants.
 */
#include "content/core/BootScene.h"

#include "content/multiplayer/NetworkTemplates.h"
#include "core/FPSCounter.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/MenuLoader.h"
#include "core/SettingsManager.h"
#include "core/SettingsScriptableObject.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "multiplayer/NetworkManager.h"
#include "net/NetworkRunner.h"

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

    // Survives loads with the session runner and its physics add-on.
    auto online = engine::CreateGameObject("NetworkManager");
    online->AddComponent<net::NetworkRunner>();
    online->AddComponent<net::PhysicsSimulation3D>();
    auto manager = online->AddComponent<game::NetworkManager>();
    manager->runnerPrefab = MenuRunnerTemplate();
    manager->lobbyManagementPrefab = LobbyManagementTemplate();
    manager->startSlots = FewestStartSlots();
    // The loader below gets the same constant, and GameBuildList places the menu by it, so the
    // menu's index has to change in one place.
    manager->mainMenuScene = kMainMenuSceneIndex;

    auto loader = engine::CreateGameObject("MenuLoader")->AddComponent<game::MenuLoader>();
    loader->mainMenuScene = kMainMenuSceneIndex;
    loader->waitTime = 3;
  };
  return scene;
}

}  // namespace content
