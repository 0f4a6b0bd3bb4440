/*
 * Waits for waitTime after Start, then loads the scene at mainMenuScene, or logs an error when
 * that index is outside the build's scene list.
 */
#include "core/MenuLoader.h"

#include "engine/Log.h"
#include "engine/Scene.h"

namespace game {

void MenuLoader::Start() {
  Invoke("LoadSceneByIndex", waitTime, [this] { LoadSceneByIndex(); });
}

void MenuLoader::LoadSceneByIndex() {
  if (mainMenuScene >= 0 && mainMenuScene < engine::SceneManager::sceneCountInBuildSettings()) {
    engine::SceneManager::LoadScene(mainMenuScene);
  } else {
    engine::Debug::LogError(engine::Format("Invalid scene index: {0}", mainMenuScene));
  }
}

}  // namespace game
