/*
 * Looks up scenes by build index and offers free functions that forward to the current World. Load
 * requests go to that world's scene loader, which carries them out later, so the old scene is
 * still there when LoadScene returns.
 */
#include "engine/Scene.h"

#include "WorldInternals.h"
#include "engine/World.h"

namespace engine {

// Returns a pointer into the list, or null when no list is set or no index matches; with duplicate
// indices the first entry wins.
const SceneDef* SceneManagerState::Find(int buildIndex) const {
  if (!list_) return nullptr;
  for (const auto& s : *list_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

namespace SceneManager {
void LoadScene(int buildIndex) { WorldInternals::sceneLoader(World::Current()).Request(buildIndex, nullptr); }

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  // No operation for a scene outside the build: it would never be done.
  if (!WorldInternals::sceneLoader(World::Current()).Request(buildIndex, op)) return nullptr;
  // The loader holds the same operation and updates its progress as frames pass.
  return op;
}

int sceneCountInBuildSettings() { return World::Current().scenes().count(); }
SceneInfo GetActiveScene() { return World::Current().scenes().active; }
}  // namespace SceneManager

Ref<GameObject> CreateGameObject(std::string name, Transform* parent) {
  return World::Current().CreateGameObject(std::move(name), parent);
}
void Destroy(Object& obj) { World::Current().Destroy(obj); }
void Destroy(Object& obj, float delaySeconds) { World::Current().Destroy(obj, delaySeconds); }
void DontDestroyOnLoad(GameObject& go) { World::Current().DontDestroyOnLoad(go); }

}  // namespace engine
