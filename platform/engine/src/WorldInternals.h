#pragma once
#include "SceneLoader.h"
#include "Scheduler.h"
#include "engine/World.h"

namespace engine {

// The engine's own way into a world's internals (components, objects, scene calls); game
// and package code sees only World's public surface.
class WorldInternals {
 public:
  static Scheduler& scheduler(World& w) { return *w.scheduler_; }
  static SceneLoader& sceneLoader(World& w) { return *w.sceneLoader_; }
  // While a frame runs, its per-frame lists point at the objects.
  static bool InFrame(const World& w) { return w.stepDepth_ > 0; }
  static void DestroySceneObjects(World& w) { w.DestroySceneObjects(); }
  static void RunDestroys(World& w) { w.RunDestroys(); }

  static std::shared_ptr<Handle> AdoptObject(World& w, std::unique_ptr<Object> obj) {
    return w.AdoptObject(std::move(obj));
  }
  static void ComponentAttached(World& w, Component& c) { w.ComponentAttached(c); }
  static void ComponentEnabledChanged(World& w, Component& c) { w.ComponentEnabledChanged(c); }
  static void ActiveChanged(World& w, GameObject& go, bool wasActiveInHierarchy) {
    w.ActiveChanged(go, wasActiveInHierarchy);
  }
  static void RefreshDestroyPending(World& w, GameObject& go) { w.RefreshDestroyPending(go); }
  // Object ids and routine ids come from one counter.
  static std::uint64_t NextId(World& w) { return w.NextId(); }
};

}  // namespace engine
