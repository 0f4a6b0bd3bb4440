/*
 * Carries out scene loads in two stages. Request records a load, Advance moves an asynchronous one
 * to the pending slot after a few frames, and RunPending replaces the scene and completes the
 * operation. LoadNow skips the queue when neither a frame nor a replacement is under way.
 */
#include "SceneLoader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "WorldInternals.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr int kAsyncLoadFrames = 3;
}  // namespace

SceneLoader::SceneLoader(World& world, SceneManagerState& scenes) : world_(world), scenes_(scenes) {}

const SceneDef* SceneLoader::FindOrLog(int buildIndex) const {
  const SceneDef* def = scenes_.Find(buildIndex);
  if (!def)
    world_.log().Write(LogLevel::Error,
                       "Scene with build index " + std::to_string(buildIndex) + " is not in the build");
  return def;
}

bool SceneLoader::Request(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  if (!FindOrLog(buildIndex)) return false;
  if (op) {
    op->framesLeft_ = kAsyncLoadFrames;
    loadingOp_ = std::move(op);
    loadingIndex_ = buildIndex;
    return true;
  }
  // A plain load overrides whatever was requested before it, including an asynchronous load still
  // in progress.
  loadingOp_.reset();
  pendingIndex_ = buildIndex;
  pendingOp_.reset();
  return true;
}

void SceneLoader::Advance() {
  if (!loadingOp_) return;
  // From 0, three calls give 0.3, 0.6 and 0.9; the last step to 1 is left to RunPending, once the
  // scene is built.
  loadingOp_->progress_ = std::min(0.9f, loadingOp_->progress_ + 0.3f);
  if (--loadingOp_->framesLeft_ <= 0) {
    pendingIndex_ = loadingIndex_;
    pendingOp_ = std::exchange(loadingOp_, nullptr);
  }
}

void SceneLoader::RunPending() {
  if (pendingIndex_ < 0) return;
  // The slots are emptied before Replace, so a load requested by the scene being built stays
  // queued for the next run.
  const int index = std::exchange(pendingIndex_, -1);
  auto op = std::exchange(pendingOp_, nullptr);
  if (const SceneDef* def = scenes_.Find(index)) Replace(*def);
  if (op) {
    op->progress_ = 1;
    op->done_ = true;
  }
}

void SceneLoader::LoadNow(int buildIndex) {
  if (WorldInternals::InFrame(world_) || replacing_) {
    Request(buildIndex, nullptr);
    return;
  }
  if (const SceneDef* def = FindOrLog(buildIndex)) Replace(*def);
}

void SceneLoader::Replace(const SceneDef& def) {
  replacing_ = true;
  WorldInternals::DestroySceneObjects(world_);
  // Set before the build, so that build code asking for the active scene gets the new one.
  scenes_.active = {def.buildIndex, def.name};
  world_.BeginBuild();
  world_.Guard("scene build", [&] { def.build(); });
  world_.EndBuild();
  WorldInternals::RunDestroys(world_);
  replacing_ = false;
}

}  // namespace engine
