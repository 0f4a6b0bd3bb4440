#pragma once
#include <memory>

namespace engine {

class AsyncOperation;
class SceneManagerState;
class World;
struct SceneDef;

// A world's scene loads. A load replaces every loaded scene (objects kept across loads
// stay) at the end of a frame; an asynchronous one first makes progress over a few frames.
class SceneLoader {
 public:
  SceneLoader(World& world, SceneManagerState& scenes);

  // With `op`, the load runs asynchronously and reports through it. False (logged) for a
  // scene outside the build.
  bool Request(int buildIndex, std::shared_ptr<AsyncOperation> op);
  // Early in each frame: the asynchronous load makes progress.
  void Advance();
  // At the end of each frame: the requested load replaces the scenes.
  void RunPending();
  // Outside a frame the scenes are replaced at once. Inside a frame or a scene build the
  // per-frame lists still point at the objects this would free: it waits for the frame's end.
  void LoadNow(int buildIndex);

 private:
  const SceneDef* FindOrLog(int buildIndex) const;
  void Replace(const SceneDef& def);

  World& world_;
  SceneManagerState& scenes_;
  int pendingIndex_ = -1;
  std::shared_ptr<AsyncOperation> pendingOp_;
  std::shared_ptr<AsyncOperation> loadingOp_;  // asynchronous load still making progress
  int loadingIndex_ = -1;
  bool replacing_ = false;
};

}  // namespace engine
