#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One scene of the build: a builder that creates its objects (inside a build).
struct SceneDef {
  int buildIndex = 0;
  std::string name;
  std::function<void()> build;
};

using BuildList = std::vector<SceneDef>;

// Progress of an asynchronous load; the scene replaces the loaded ones at the end of the
// frame in which progress reaches its end.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class SceneLoader;
  float progress_ = 0;
  bool done_ = false;
  int framesLeft_ = 0;
};

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
};

class SceneManagerState {
 public:
  explicit SceneManagerState(std::shared_ptr<const BuildList> list) : list_(std::move(list)) {}
  const SceneDef* Find(int buildIndex) const;
  int count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
  SceneInfo active;

 private:
  std::shared_ptr<const BuildList> list_;
};

// Scene calls on the current world.
namespace SceneManager {
// Replaces every loaded scene at the end of the frame (objects kept across loads stay).
void LoadScene(int buildIndex);
// Loads over a few frames, reporting progress, then replaces the scenes like LoadScene.
// None (the error logged) for a scene outside the build.
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
int sceneCountInBuildSettings();
SceneInfo GetActiveScene();
}  // namespace SceneManager

}  // namespace engine
