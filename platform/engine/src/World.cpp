/*
 * Owns a world's objects, steps its frames and drives the component hooks. Step runs the phases in
 * a fixed order, from posted calls through starts, fixed steps, updates and GUI to destruction. An
 * attached component joins one list per hook it uses, sorted by execution order; it wakes at once,
 * after the open build, or when its object becomes active, and then queues for Start. Destroy only
 * marks an object, and RunDestroys takes it apart later. The hook lists hold raw pointers, so they
 * are purged while handles still keep the memory.
 */
#include "engine/World.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "Drain.h"
#include "SceneLoader.h"
#include "Scheduler.h"
#include "engine/Physics.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"

namespace engine {

namespace {
// Each thread has its own current world, null until a scope sets one there.
thread_local World* tlsCurrent = nullptr;

// Rethrowing is the way to reach the type behind an exception_ptr; anything not derived from
// std::exception gets a fixed text.
std::string ExceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

void ReportException(std::exception_ptr e, const char* where) {
  const std::string text = std::string("Exception in ") + where + ": " + ExceptionText(e);
  // With no current world on this thread there is no log to write to, and the text is dropped.
  if (auto* w = World::CurrentOrNull()) w->log().Write(LogLevel::Error, text);
}

void WorldScope::Set(World* w) { tlsCurrent = w; }

World& World::Current() {
  if (!tlsCurrent) throw std::logic_error("no current engine world");
  return *tlsCurrent;
}
World* World::CurrentOrNull() { return tlsCurrent; }

World::World(WorldConfig config)
    : config_(std::move(config)),
      clock_(config_.clock, config_.fixedStep, config_.timeSource),
      scenes_(std::make_unique<SceneManagerState>(config_.buildList)),
      gui_(std::make_unique<Gui>()),
      quality_(std::make_unique<Quality>()),
      scheduler_(std::make_unique<Scheduler>(*this)),
      sceneLoader_(std::make_unique<SceneLoader>(*this, *scenes_)),
      rng_(config_.seed) {
  // Makes this world current while the physics constructor runs.
  WorldScope scope(*this);
  physics_ = std::make_unique<Physics>();
}

World::~World() {
  WorldScope scope(*this);
  tearingDown_ = true;
  // Objects first, with their hooks, then everything still referenced from anywhere.
  std::vector<std::shared_ptr<Handle>> roots;
  for (auto& h : objects_) {
    auto* go = static_cast<GameObject*>(h->object.get());
    if (h->alive && !go->transform().parent()) roots.push_back(h);
  }
  // Hooks of one root may destroy another, so each is checked again just before its turn.
  for (auto& h : roots)
    if (h->alive) DestroyNow(*static_cast<GameObject*>(h->object.get()));
  scheduler_->Clear();
  Drain(systems_);
  Drain(statics_);
  Drain(objects_);
  // Destructors may create objects, which register here again, so rounds go on until a round adds
  // none. Each object is moved out of its handle first: whoever looks through the handle during
  // the destructor finds it dead and empty.
  while (!everyHandle_.empty()) {
    auto handles = std::move(everyHandle_);
    everyHandle_.clear();
    for (auto& weak : handles) {
      if (auto h = weak.lock()) {
        h->alive = false;
        auto obj = std::move(h->object);
        obj.reset();
      }
    }
  }
  // Destructors run by the loop above may have put new entries into the statics.
  Drain(statics_);
  physics_.reset();
  prefs_.reset();
}

Physics& World::physics() { return *physics_; }

// Opens the store on first use, creating the data folder if needed, and throws when the world was
// configured without one.
PlayerPrefsStore& World::prefs() {
  if (!prefs_) {
    if (config_.dataDir.empty()) throw std::runtime_error("world has no persistent data folder");
    std::filesystem::create_directories(config_.dataDir);
    prefs_ = std::make_unique<PlayerPrefsStore>(config_.dataDir / "prefs.sqlite");
  }
  return *prefs_;
}

Gui& World::gui() { return *gui_; }
Quality& World::quality() { return *quality_; }

// ---- frames ----

void World::Step() {
  WorldScope scope(*this);
  // Restores the count on the way out even when an exception passes through, so
  // WorldInternals::InFrame holds just while a Step is on the stack.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(stepDepth_);
  clock_.Advance();
  RunPosted();
  RunSystems(FramePhase::FrameStart);
  // Comes before RunStarts, so components woken here can get Start ahead of this frame's first
  // Update.
  sceneLoader_->Advance();
  RunStarts();
  RunFixed();
  RunSystems(FramePhase::BeforeUpdate);
  RunUpdates();
  scheduler_->RunInvokes();
  scheduler_->RunRoutines(false);
  RunLateUpdates();
  RunSystems(FramePhase::AfterUpdate);
  RunGui();
  scheduler_->RunRoutines(true);
  RunSystems(FramePhase::EndOfFrame);
  // Objects marked during the frame are taken apart here, after its update, GUI and routine
  // passes.
  RunDestroys();
  sceneLoader_->RunPending();
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::RunSeconds(float seconds) {
  // The small margin keeps rounding from costing an extra frame: ten steps of 0.1 add up to
  // 0.9999999999999999 and still count as one second.
  const double end = clock_.unscaledTime() + seconds - 1e-9;
  while (clock_.unscaledTime() < end) Step();
}

// Tests before each frame and once more after the last: a condition that already holds steps no
// frame, and maxFrames = 3 allows up to four tests.
bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (Run([&] { return done(); })) return true;
    Step();
  }
  return Run([&] { return done(); });
}

// Asked right before each hook call, so a component that an earlier hook disabled or marked for
// destruction is passed over in the same pass.
bool World::Runnable(const Component* c) { return !c->dead_ && !c->IsDestroyPending() && c->isActiveAndEnabled(); }

void World::RunPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    // Taking the whole batch lets the calls run without the lock. A call may therefore Post again;
    // the new one waits for the next RunPosted.
    batch.swap(posted_);
  }
  for (auto& fn : batch) Guard("posted call", fn);
}

void World::Post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

int World::AddSystem(FramePhase phase, std::function<void()> fn) {
  // Ids only count up, so the id of a removed system does not come back for another one.
  systems_.push_back({++nextSystemId_, phase, std::move(fn)});
  return nextSystemId_;
}

void World::RemoveSystem(int id) {
  std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

bool World::SystemRegistered(int id) const {
  return std::any_of(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; });
}

void World::RunSystems(FramePhase phase) {
  // Systems may add or remove systems while they run; one added now has its first turn the next
  // time its phase runs.
  const auto snapshot = systems_;
  // A system removed by an earlier one in this phase must not run: its owner may be gone.
  for (const auto& s : snapshot)
    if (s.phase == phase && SystemRegistered(s.id)) Guard("frame system", s.fn);
}

void World::RunStarts() {
  // A Start hook may bring in further components, which queue themselves; the loop runs them too
  // before the frame goes on.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
      // Cleared even when the component is skipped below, so that EnableComponent can queue it
      // again once it is enabled.
      c->startQueued_ = false;
      if (c->started_ || !Runnable(c)) continue;
      c->started_ = true;
      Guard("Start", [c] { c->Start(); });
    }
  }
}

void World::RunFixed() {
  // The fixed step follows scaled time; a fixed clock at time scale 1 makes one step a frame.
  static constexpr double kEpsilon = 1e-7;
  // Unused time carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01
  // for the next frame.
  fixedAccumulator_ += clock_.deltaTime();
  const double step = clock_.fixedDeltaTime();
  while (fixedAccumulator_ + kEpsilon >= step) {
    fixedAccumulator_ -= step;
    RunHook(FrameHook::FixedUpdate, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    Guard("physics step", [&] { physics_->Step(static_cast<float>(step)); });
  }
  // The epsilon can let a step run slightly early, leaving a tiny negative rest, which is dropped
  // here.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

namespace {
// Turns a one-bit flag into its bit position, so a value of 4 gives 2. The entries of kFrameHooks
// must stand in the same bit order, because ComponentAttached picks the list by position in that
// array.
size_t HookIndex(FrameHook hook) { return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hook))); }
}  // namespace

// A phase iterates a copy (hooks may add or remove components); one buffer serves them all,
// so a frame allocates nothing here once the buffer has grown.
template <class Call>
void World::RunHook(FrameHook hook, const char* where, Call call) {
  const auto& list = hookLists_[HookIndex(hook)];
  componentSnapshot_.assign(list.begin(), list.end());
  for (Component* c : componentSnapshot_)
    if (c->started_ && Runnable(c)) Guard(where, [&] { call(*c); });
}

void World::RunUpdates() {
  RunHook(FrameHook::Update, "Update", [](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
  RunHook(FrameHook::LateUpdate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void World::RunGui() {
  gui_->BeginPass();
  RunHook(FrameHook::OnGUI, "OnGUI", [](Component& c) { c.OnGUI(); });
}

// ---- objects and components ----

std::shared_ptr<Handle> World::AdoptObject(std::unique_ptr<Object> obj) {
  auto h = std::make_shared<Handle>();
  Object* raw = obj.get();
  h->object = std::move(obj);
  raw->world_ = this;
  raw->handle_ = h;
  raw->id_ = NextId();
  everyHandle_.push_back(h);
  // Sweeping at a moving mark spreads the cost over many creations: if 3000 handles survive, the
  // next sweep comes at 6000, and never below 1024.
  if (everyHandle_.size() >= pruneMark_) {
    std::erase_if(everyHandle_, [](const std::weak_ptr<Handle>& w) { return w.expired(); });
    pruneMark_ = std::max<size_t>(1024, everyHandle_.size() * 2);
  }
  return h;
}

Ref<GameObject> World::CreateGameObject(std::string name, Transform* parent) {
  auto h = AdoptObject(std::make_unique<GameObject>(std::move(name)));
  auto* go = static_cast<GameObject*>(h->object.get());
  go->sceneIndex_ = scenes_->active.buildIndex;
  objects_.push_back(h);
  // Passing false keeps the local pose, which from now on counts relative to the parent.
  if (parent) go->transform().SetParent(parent, false);
  return Ref<GameObject>(h, go);
}

void World::ComponentAttached(Component& c) {
  c.seq_ = NextId();
  GameObject& go = c.gameObject();
  if (!go.IsAlive()) {
    // Added to an object that is already gone: it is never created.
    c.dead_ = true;
    c.destroyPending_ = true;
    c.handle_.lock()->alive = false;
    return;
  }
  // A component added to an object marked for destruction takes on the mark, so it is not woken.
  c.destroyPending_ = go.destroyPending_;
  c.order_ = c.ExecutionOrder();
  c.hooks_ = c.frameHooks();
  for (size_t i = 0; i < kFrameHooks.size(); ++i) {
    if (!Has(c.hooks_, kFrameHooks[i])) continue;
    auto& list = hookLists_[i];
    // upper_bound places it behind components of equal order, so those run in the order they were
    // attached: a new 5 in 0, 5, 10 goes between 5 and 10.
    auto pos =
        std::upper_bound(list.begin(), list.end(), c.order_, [](int o, const Component* x) { return o < x->order_; });
    list.insert(pos, &c);
  }
  // During a build the component only queues, so its hooks wait until the outermost build ends.
  // The queue holds a strong handle, which keeps it in memory until then.
  if (building()) {
    c.buildPending_ = true;
    pendingBuild_.push_back(c.handle_.lock());
    return;
  }
  if (c.gameObject().activeInHierarchy()) AwakeComponent(c);
}

// Awake runs once and needs an active object, but not an enabled component; the enabled flag
// matters only for OnEnable.
void World::AwakeComponent(Component& c) {
  if (c.dead_ || c.IsDestroyPending() || !c.gameObject().activeInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Guard("Awake", [&c] { c.Awake(); });
  }
  EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  if (c.dead_ || c.IsDestroyPending() || !c.awoken_) return;
  if (!c.enabled_ || !c.gameObject().activeInHierarchy()) return;
  if (!c.enabledCalled_) {
    // Set before the hook, so a nested call from OnEnable does not run it again, and disabling
    // from inside still gets its OnDisable.
    c.enabledCalled_ = true;
    Guard("OnEnable", [&c] { c.OnEnable(); });
  }
  // OnEnable may have switched the component off again, which clears enabledCalled_; then no Start
  // is queued.
  if (!c.started_ && !c.startQueued_ && c.enabledCalled_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
}

void World::DisableComponent(Component& c) {
  // OnDisable runs only to match an earlier OnEnable, so repeated calls do nothing.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  Guard("OnDisable", [&c] { c.OnDisable(); });
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  // Builds nest, and only the end of the outermost one wakes the components.
  if (buildDepth_ > 0 && --buildDepth_ == 0) FlushBuild();
}

void World::FlushBuild() {
  while (!pendingBuild_.empty()) {
    auto batch = std::move(pendingBuild_);
    pendingBuild_.clear();
    // Objects in creation order, stable-sorted by the earliest execution order they carry.
    struct Group {
      GameObject* go;
      int order;
      std::vector<Component*> comps;
    };
    std::vector<Group> groups;
    for (auto& h : batch) {
      if (!h->alive || !h->object) continue;
      auto* c = static_cast<Component*>(h->object.get());
      // Cleared for the whole batch before any hook runs, so a hook that activates an object or
      // enables a component further down wakes it right away; awoken_ then prevents a second
      // Awake.
      c->buildPending_ = false;
      auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.go == c->gameObject_; });
      if (it == groups.end()) {
        groups.push_back({c->gameObject_, c->ExecutionOrder(), {c}});
      } else {
        // One early component moves its whole object forward: orders 0 and -50 place it at -50,
        // and its components then wake together in the order they were attached.
        it->order = std::min(it->order, c->ExecutionOrder());
        it->comps.push_back(c);
      }
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
      return a.order != b.order ? a.order < b.order : a.go->instanceId() < b.go->instanceId();
    });
    for (auto& g : groups)  // `batch` keeps the components alive while their hooks run
      for (Component* c : g.comps)
        if (c->gameObject().activeInHierarchy()) AwakeComponent(*c);
  }
}

void World::ComponentEnabledChanged(Component& c) {
  // During a build the flag alone is enough, since EnableComponent reads it when the build is
  // flushed.
  if (c.buildPending_ || c.dead_) return;
  if (c.enabled_) {
    if (!c.awoken_) {
      if (c.gameObject().activeInHierarchy()) AwakeComponent(c);
    } else {
      EnableComponent(c);
    }
  } else {
    DisableComponent(c);
  }
}

namespace {
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out, bool activeOnly) {
  if (activeOnly && !go.activeSelf()) return;
  out.push_back(&go);
  for (auto* child : go.transform().children()) CollectSubtree(child->gameObject(), out, activeOnly);
}
}  // namespace

void World::ActiveChanged(GameObject& go, bool wasActive) {
  const bool now = go.activeInHierarchy();
  // Changing an object's own flag below an inactive parent has no effect in the hierarchy, so no
  // hooks run.
  if (wasActive == now) return;
  // The object and every descendant whose own flag is on change state with it.
  std::vector<GameObject*> affected;
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    // A descendant that is switched off itself was inactive before and stays so, with all below
    // it. The starting object is exempt, since its own flag may be the one that was just cleared.
    if (&g != &go && !g.activeSelf()) return;
    affected.push_back(&g);
    for (auto* child : g.transform().children()) walk(child->gameObject());
  };
  walk(go);
  for (GameObject* g : affected) {
    // A copy, because the hooks may add or remove components on this object.
    const auto comps = g->componentHandles();
    for (const auto& h : comps) {
      auto* c = static_cast<Component*>(h->object.get());
      if (!h->alive || !c || c->buildPending_) continue;
      if (g->activeInHierarchy() != now) break;  // a hook switched it back: that call did the rest
      if (now) {
        AwakeComponent(*c);
      } else {
        DisableComponent(*c);
        // Deactivating the object ends the component's routines, while merely disabling the
        // component does not. Delayed calls stay in both cases.
        scheduler_->StopRoutines(*c, nullptr);
      }
    }
  }
}

void World::Destroy(Object& obj) {
  // A second request for the same object is ignored, so it is queued only once.
  if (obj.destroyRequested_ || !obj.IsAlive()) return;
  obj.destroyRequested_ = true;
  obj.destroyPending_ = true;
  if (auto* go = dynamic_cast<GameObject*>(&obj)) RefreshDestroyPending(*go);
  pendingDestroy_.push_back(obj.handle_.lock());
}

void World::RefreshDestroyPending(GameObject& go) {
  if (!go.IsAlive()) return;
  const Transform* parent = go.transform().parent();
  // Combines the object's own request with its parent's state. The mark can also go away: an
  // object no longer under a dying parent loses it unless its own destruction was requested.
  const bool pending = go.destroyRequested_ || (parent && parent->gameObject().destroyPending_);
  go.destroyPending_ = pending;
  for (const auto& h : go.components_)
    if (h->alive) h->object->destroyPending_ = h->object->destroyRequested_ || pending;
  for (auto* child : go.transform().children()) RefreshDestroyPending(child->gameObject());
}

void World::Destroy(Object& obj, float delaySeconds) {
  if (delaySeconds <= 0) return Destroy(obj);
  // Due time follows the clock's time(), and the weak handle lets the target go earlier by other
  // means.
  delayedDestroy_.push_back({obj.handle_, clock_.time() + delaySeconds});
}

void World::DontDestroyOnLoad(GameObject& go) {
  // Climbs to the root first, because scene membership is changed for the whole tree, not just for
  // the object passed in.
  GameObject* root = &go;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  std::vector<GameObject*> subtree;
  CollectSubtree(*root, subtree, false);
  for (auto* g : subtree) g->sceneIndex_ = kPersistentScene;
}

void World::ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) const {
  // The copied handles keep every listed object in memory while the callback creates or destroys
  // others; the alive check skips those destroyed meanwhile.
  const auto snapshot = objects_;
  for (auto& h : snapshot) {
    if (!h->alive) continue;
    auto* go = static_cast<GameObject*>(h->object.get());
    if (go->sceneIndex_ == kAssetScene || go->destroyPending_) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    f(*go);
  }
}

void World::RunDestroys() {
  for (auto& d : delayedDestroy_) {
    if (d.due <= clock_.time()) {
      // Only marks and queues the target, so the loop below destroys it within this same call.
      if (auto h = d.target.lock(); h && h->alive) Destroy(*h->object);
      d.due = -1;
      d.target.reset();
    }
  }
  std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return d.due < 0; });
  // OnDestroy hooks may request more destruction; those objects go in a further round of this
  // call.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : batch) {
      if (!h->alive || !h->object) continue;
      if (auto* go = dynamic_cast<GameObject*>(h->object.get()))
        DestroyNow(*go);
      else
        DestroyComponentNow(*static_cast<Component*>(h->object.get()));
    }
  }
}

void World::DestroyComponentNow(Component& c) {
  // Holds the component until the method returns, since erasing the owner's handle at the end may
  // drop the last other reference.
  auto self = c.handle_.lock();
  // Marked before the hooks, so that enabling it from OnDisable or OnDestroy has no effect.
  c.destroyPending_ = true;
  DisableComponent(c);
  if (c.awoken_) Guard("OnDestroy", [&c] { c.OnDestroy(); });
  scheduler_->StopRoutines(c, nullptr);
  scheduler_->CancelInvokes(c, nullptr);
  c.dead_ = true;
  self->alive = false;
  for (size_t i = 0; i < kFrameHooks.size(); ++i)
    if (Has(c.hooks_, kFrameHooks[i])) std::erase(hookLists_[i], &c);
  std::erase(pendingStart_, &c);
  auto& owned = c.gameObject().components_;
  std::erase_if(owned, [&](const std::shared_ptr<Handle>& h) { return h == self; });
}

void World::DestroyNow(GameObject& root) {
  std::vector<std::shared_ptr<Handle>> keep;  // memory stays until the lists are purged
  std::vector<GameObject*> gone;
  // Hooks may add components or children to the dying objects; those go too, in later
  // passes (never created, since they are added to objects already marked to go).
  for (;;) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree, false);
    std::vector<std::shared_ptr<Handle>> comps;
    bool fresh = false;
    for (auto* g : subtree) {
      if (auto gh = g->handle_.lock(); gh->alive) {
        keep.push_back(gh);
        gone.push_back(g);
        fresh = true;
      }
      g->destroyPending_ = true;
      for (const auto& h : g->components_)
        if (h->alive) {
          h->object->destroyPending_ = true;
          comps.push_back(h);
        }
    }
    if (!fresh && comps.empty()) break;
    keep.insert(keep.end(), comps.begin(), comps.end());
    // OnDisable runs for every component collected in this pass before the first OnDestroy does.
    for (auto& h : comps) DisableComponent(*static_cast<Component*>(h->object.get()));
    for (auto& h : comps) {
      auto* c = static_cast<Component*>(h->object.get());
      if (c->awoken_) Guard("OnDestroy", [c] { c->OnDestroy(); });
      scheduler_->StopRoutines(*c, nullptr);
      scheduler_->CancelInvokes(*c, nullptr);
      c->dead_ = true;
      h->alive = false;
    }
    // Objects stay alive until their components' hooks have run. The next pass then collects only
    // what those hooks added, and the loop ends when it finds nothing.
    for (auto* g : subtree) g->handle_.lock()->alive = false;
  }
  // Dead objects keep their last world pose but no links: a Ref may keep one of them
  // alive long after the others' memory went.
  std::vector<std::pair<Vec3, Quat>> poses;
  // World poses are all read before any link is cut, as they depend on the parents: an object at
  // local x = 2 under an unrotated parent at 10 keeps x = 12.
  for (auto* g : gone) poses.emplace_back(g->transform().position(), g->transform().rotation());
  for (auto* g : gone) g->transform().DetachFromParent();
  for (size_t i = 0; i < gone.size(); ++i) {
    Transform& t = gone[i]->transform_;
    for (auto* child : t.children_) {
      child->parent_ = nullptr;
      child->Moved();
    }
    t.children_.clear();
    t.localPosition_ = poses[i].first;
    t.localRotation_ = poses[i].second;
    t.Moved();
  }
  // Everything that still points at the dead is purged before `keep` releases the memory on
  // return.
  for (auto& list : hookLists_) std::erase_if(list, [](const Component* c) { return c->dead_; });
  std::erase_if(pendingStart_, [](const Component* c) { return c->dead_; });
  std::erase_if(objects_, [](const std::shared_ptr<Handle>& h) { return !h->alive; });
}

// ---- scenes ----

void World::LoadSceneNow(int buildIndex) {
  WorldScope scope(*this);
  sceneLoader_->LoadNow(buildIndex);
}

void World::DestroySceneObjects() {
  // Roots are gathered first, because DestroyNow removes entries from objects_. Those with a
  // negative scene index are left alone.
  std::vector<std::shared_ptr<Handle>> roots;
  for (auto& h : objects_) {
    auto* go = static_cast<GameObject*>(h->object.get());
    if (h->alive && !go->transform().parent() && go->sceneIndex_ >= 0) roots.push_back(h);
  }
  for (auto& h : roots)
    if (h->alive) DestroyNow(*static_cast<GameObject*>(h->object.get()));
}

}  // namespace engine
