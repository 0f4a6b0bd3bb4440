#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {

class Physics;
class PlayerPrefsStore;
class Gui;
class Quality;
class SceneLoader;
class Scheduler;
class WorldInternals;

struct WorldConfig {
  std::filesystem::path dataDir;     // persistent data folder (preferences, screenshots)
  std::filesystem::path contentDir;  // JSON assets; empty: the source tree's content/
  std::shared_ptr<const BuildList> buildList;
  ClockMode clock = ClockMode::Fixed;
  float fixedStep = 1.0f / 60.0f;
  TimeSource timeSource;  // the wall clock's; empty: the system's steady clock
  std::uint32_t seed = 1;
  int screenWidth = 1280;
  int screenHeight = 720;
  // Where NewGuid takes its GUIDs; empty: from system entropy (a test names the files ahead).
  std::function<std::string()> guidSource;
};

// The points in a frame where platform packages run their own work.
enum class FramePhase { FrameStart, BeforeUpdate, AfterUpdate, EndOfFrame };

// One peer's universe: scenes, objects, clock, log, preferences and every "static".
// A frame: posted calls, pending Starts, fixed steps (physics, triggers), BeforeUpdate
// systems (network ticks), Update, routines and delayed calls, LateUpdate, AfterUpdate
// systems (network render), GUI pass, end-of-frame routines and systems, deferred
// destruction, scene loads.
class World {
 public:
  static constexpr int kPersistentScene = -1;  // kept across scene loads
  static constexpr int kAssetScene = -2;       // template assets, never awake

  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  const WorldConfig& config() const { return config_; }
  Logger& log() { return log_; }
  Clock& clock() { return clock_; }
  SceneManagerState& scenes() { return *scenes_; }
  Physics& physics();
  PlayerPrefsStore& prefs();
  Gui& gui();
  Quality& quality();
  std::mt19937& rng() { return rng_; }

  // Frames. Each sets this world current while it runs.
  void Step();
  void RunFrames(int frames);
  void RunSeconds(float seconds);
  // Steps until `done` holds (checked before each frame); false if maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  // Calls `f` with this world current.
  template <class F>
  decltype(auto) Run(F&& f);

  // Objects.
  Ref<GameObject> CreateGameObject(std::string name, Transform* parent = nullptr);
  void Destroy(Object& obj);
  void Destroy(Object& obj, float delaySeconds);
  void DontDestroyOnLoad(GameObject& go);
  void ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) const;
  size_t objectCount() const { return objects_.size(); }

  // World-scoped storage behind WorldStatic.
  template <class T>
  T& Static(const void* key) {
    auto& slot = statics_[key];
    if (!slot.has_value()) slot = std::make_shared<T>();
    return *std::any_cast<std::shared_ptr<T>&>(slot);
  }

  // Platform packages hook into the frame.
  int AddSystem(FramePhase phase, std::function<void()> fn);
  void RemoveSystem(int id);
  // Thread-safe: runs `fn` on the main thread at the start of the next frame.
  void Post(std::function<void()> fn);

  // While a build is open, created components wait; closing the outermost build creates
  // them (Awake, OnEnable) in execution order.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Runs a hook, logging an exception that escapes it.
  template <class F>
  void Guard(const char* where, F&& f);
  // Loads a scene at once (outside a frame): the boot scene, or a test's scene. Called
  // while a frame or a scene build runs, it loads at the end of that frame instead.
  void LoadSceneNow(int buildIndex);
  bool quitRequested = false;

 private:
  // The engine's components, objects and scene calls reach the rest through this.
  friend class WorldInternals;
  struct System {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };

  // Activation notices from objects and components.
  void ComponentAttached(Component& c);
  void ComponentEnabledChanged(Component& c);
  void ActiveChanged(GameObject& go, bool wasActiveInHierarchy);
  // Recomputes which objects under `go` go at the end of the frame (after reparenting).
  void RefreshDestroyPending(GameObject& go);
  std::uint64_t NextId() { return ++nextId_; }

  static bool Runnable(const Component* c);
  void RunSystems(FramePhase phase);
  void RunPosted();
  void RunStarts();
  void RunFixed();
  // Runs one per-frame hook over the components that list it.
  template <class Call>
  void RunHook(FrameHook hook, const char* where, Call call);
  void RunUpdates();
  void RunLateUpdates();
  void RunGui();
  void RunDestroys();
  // Destroys every object of the loaded scenes at once (not those kept across loads).
  void DestroySceneObjects();
  bool SystemRegistered(int id) const;
  void FlushBuild();
  void AwakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  std::shared_ptr<Handle> AdoptObject(std::unique_ptr<Object> obj);

  WorldConfig config_;
  Logger log_;
  Clock clock_;
  std::unique_ptr<SceneManagerState> scenes_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<PlayerPrefsStore> prefs_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<Quality> quality_;
  std::unique_ptr<Scheduler> scheduler_;  // routines and delayed calls
  std::unique_ptr<SceneLoader> sceneLoader_;
  std::mt19937 rng_;

  std::vector<std::shared_ptr<Handle>> objects_;    // every live GameObject, creation order
  std::vector<std::weak_ptr<Handle>> everyHandle_;  // for the teardown sweep
  // Per hook (FixedUpdate, Update, LateUpdate, OnGUI): the live, awakened-or-waiting
  // components whose class lists it, in execution order, then order of addition.
  static constexpr std::array<FrameHook, 4> kFrameHooks{FrameHook::FixedUpdate, FrameHook::Update,
                                                        FrameHook::LateUpdate, FrameHook::OnGUI};
  std::array<std::vector<Component*>, kFrameHooks.size()> hookLists_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> componentSnapshot_;
  std::vector<std::shared_ptr<Handle>> pendingBuild_;  // components waiting for their build
  std::vector<std::shared_ptr<Handle>> pendingDestroy_;
  struct DelayedDestroy {
    std::weak_ptr<Handle> target;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<System> systems_;
  std::unordered_map<const void*, std::any> statics_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  int buildDepth_ = 0;
  int nextSystemId_ = 0;
  std::uint64_t nextId_ = 0;
  double fixedAccumulator_ = 0;
  size_t pruneMark_ = 1024;
  int stepDepth_ = 0;
  bool tearingDown_ = false;
};

// Sets a world current for a scope (restores the previous one).
class WorldScope {
 public:
  explicit WorldScope(World& w) : previous_(World::CurrentOrNull()) { Set(&w); }
  ~WorldScope() { Set(previous_); }
  WorldScope(const WorldScope&) = delete;
  WorldScope& operator=(const WorldScope&) = delete;
  static void Set(World* w);

 private:
  World* previous_;
};

// Opens a build for a scope: objects created inside get their components created when it
// closes, after their fields were set.
class BuildScope {
 public:
  BuildScope() : world_(World::Current()) { world_.BeginBuild(); }
  ~BuildScope() { world_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& world_;
};

// A "static" member whose value lives in the current world, so several worlds (peers) in
// one process keep their own singletons.
template <class T>
class WorldStatic {
 public:
  T& Get() const { return World::Current().Static<T>(this); }
  void Set(T value) const { Get() = std::move(value); }
  auto operator->() const { return Get().operator->(); }
  explicit operator bool() const { return static_cast<bool>(Get()); }
};

template <class F>
decltype(auto) World::Run(F&& f) {
  WorldScope scope(*this);
  return std::forward<F>(f)();
}

template <class F>
void World::Guard(const char* where, F&& f) {
  try {
    std::forward<F>(f)();
  } catch (...) {
    ReportException(std::current_exception(), where);
  }
}

// Convenience calls on the current world.
Ref<GameObject> CreateGameObject(std::string name, Transform* parent = nullptr);
void Destroy(Object& obj);
void Destroy(Object& obj, float delaySeconds);
template <class T>
void Destroy(const Ref<T>& r) {
  if (r) Destroy(*r);
}
void DontDestroyOnLoad(GameObject& go);

template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
  Ref<T> found;
  World::Current().ForEachObject(
      [&](GameObject& go) {
        if (!found) found = go.GetComponent<T>();
      },
      includeInactive);
  return found;
}
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
  std::vector<Ref<T>> out;
  World::Current().ForEachObject(
      [&](GameObject& go) {
        for (auto& c : go.GetComponents<T>()) out.push_back(c);
      },
      includeInactive);
  return out;
}

}  // namespace engine
