/*
 * Checks what the engine does when objects die or change state in the middle of its own work: in
 * teardown hooks, while being moved to another parent, during a frame that loads a scene, and
 * inside activation hooks. Small components cause the trouble from their own hooks, and a shared
 * journal shows which hooks ran. Destroy takes effect at the end of a frame, so tests step frames
 * between the call and the check. After that a Ref tests false but still reaches the C++ object,
 * which lets tests read counters of dead components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Records its hooks under a tag.
class Hooks : public Component {
 public:
  // Journal and tag come in through the constructor because Awake can run inside AddComponent,
  // before the caller could set any field.
  Hooks(std::shared_ptr<Journal> j, std::string name) : journal(std::move(j)), tag(std::move(name)) {}
  std::shared_ptr<Journal> journal;
  std::string tag;
  int updates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Counted, not journaled, so expected journals do not depend on how many frames ran.
  void Update() override { ++updates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* hook) { journal->push_back(tag + "." + hook); }
};

// Keeps adding to its own object while that object is torn down.
class Grower : public Component {
 public:
  explicit Grower(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
  std::shared_ptr<Journal> journal;
  Ref<GameObject> lateChild;

 protected:
  void OnDisable() override {
    // Makes the object's set of components grow while its teardown is under way.
    for (int i = 0; i < 8; ++i) gameObject().AddComponent<Hooks>(journal, "late");
  }
  void OnDestroy() override {
    // The handle is kept so the test can still look at the child after both are gone.
    lateChild = CreateGameObject("late child", &transform());
    lateChild->AddComponent<Hooks>(journal, "lateChild");
  }
};

TEST(EngineDestroy, HooksThatAddToTheDyingObjectLeaveNothingBehind) {
  support::TestWorld tw;
  const size_t before = tw->objectCount();
  auto j = std::make_shared<Journal>();
  auto go = CreateGameObject("dying");
  auto grower = go->AddComponent<Grower>(j);
  tw.Frames(1);
  Destroy(*go);
  tw.Frames(2);
  EXPECT_FALSE(go);
  // get() returns the raw pointer, which proves that OnDestroy ran and made the child. The next
  // check uses the Ref's own test, which is false once the object is destroyed.
  ASSERT_TRUE(grower->lateChild.get());
  EXPECT_FALSE(grower->lateChild) << "a child made while its parent dies goes with it";
  EXPECT_TRUE(j->empty()) << "nothing added to a dying object is created";
  EXPECT_EQ(tw->objectCount(), before);
}

TEST(EngineDestroy, ComponentsAddedToADestroyedObjectNeverRun) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  auto go = CreateGameObject("gone");
  tw.Frames(1);
  Destroy(*go);
  tw.Frames(1);
  // The object is already gone, yet the call still returns a component that can be read; it just
  // tests false and never gets a hook.
  auto late = go->AddComponent<Hooks>(j, "late");
  tw.Frames(2);
  EXPECT_FALSE(late);
  EXPECT_TRUE(j->empty());
  EXPECT_EQ(late->updates, 0);
}

TEST(EngineDestroy, DestroyedObjectsStayCallableWhateverRefOutlivesTheOther) {
  for (const bool keepChild : {true, false}) {
    SCOPED_TRACE(keepChild ? "child kept" : "parent kept");
    support::TestWorld tw;
    Ref<GameObject> parent = CreateGameObject("parent");
    parent->transform().SetPosition({1, 0, 2});
    Ref<GameObject> child = CreateGameObject("child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 3});
    tw.Frames(1);
    Destroy(*parent);
    tw.Frames(1);
    (keepChild ? parent : child).reset();  // the other one's memory goes now
    if (keepChild) {
      // Parent at (1, 0, 2) plus local offset (0, 0, 3) gives (1, 0, 5). The parent's handle has
      // been dropped by now, so the child cannot work this out from it any more.
      EXPECT_EQ(child->transform().position(), (Vec3{1, 0, 5})) << "keeps its last world position";
      EXPECT_EQ(child->transform().parent(), nullptr);
    } else {
      EXPECT_EQ(parent->transform().childCount(), 0);
      EXPECT_FALSE(parent->GetComponentInChildren<Hooks>(true));
    }
  }
}

TEST(EngineDestroy, ChildMovedOutOfADyingParentLivesUnlessItWasDestroyedToo) {
  for (const bool destroyChildToo : {false, true}) {
    SCOPED_TRACE(destroyChildToo ? "child destroyed too" : "only the parent destroyed");
    support::TestWorld tw;
    auto j = std::make_shared<Journal>();
    auto parent = CreateGameObject("parent");
    auto child = CreateGameObject("child", &parent->transform());
    auto hooks = child->AddComponent<Hooks>(j, "c");
    tw.Frames(1);
    Destroy(*parent);
    if (destroyChildToo) Destroy(*child);
    // Comes after Destroy but within the same frame. A child goes down with its parent only if it
    // is still under it when the frame ends, whereas its own Destroy call follows it to the root.
    child->transform().SetParent(nullptr);
    tw.Frames(1);
    EXPECT_FALSE(parent);
    EXPECT_EQ(static_cast<bool>(child), !destroyChildToo);
    const int updates = hooks->updates;
    tw.Frames(1);
    EXPECT_EQ(hooks->updates, destroyChildToo ? updates : updates + 1) << "a rescued child keeps running";
    if (!destroyChildToo) {
      Destroy(*child);
      tw.Frames(1);
      EXPECT_FALSE(child) << "and can still be destroyed later";
    }
    // Holds on both paths: a child destroyed along with its parent gets one OnDestroy, and so does
    // one that was rescued and destroyed later.
    EXPECT_EQ(std::count(j->begin(), j->end(), "c.OnDestroy"), 1);
  }
}

// Loads another scene from inside its own per-frame hook.
class Loader : public Component {
 public:
  int target = 1;
  bool after = false;

 protected:
  void Update() override {
    // During a frame the load is put off until the frame's end, so this object is still alive on
    // the next line.
    world().LoadSceneNow(target);
    after = gameObject().activeInHierarchy() && IsAlive();  // still safe to touch itself
  }
};

TEST(EngineDestroy, LoadSceneNowInsideAFrameLoadsAtItsEnd) {
  auto list = std::make_shared<BuildList>();
  list->push_back({0, "A", [] { CreateGameObject("loader")->AddComponent<Loader>(); }});
  list->push_back({1, "B", [] { CreateGameObject("fromB"); }});
  WorldConfig cfg;
  cfg.buildList = list;
  support::TestWorld tw(cfg);
  // Outside a frame the load happens at once, which is why the loader can be found right below.
  tw->LoadSceneNow(0);
  auto loader = FindObjectOfType<Loader>();
  ASSERT_TRUE(loader);
  tw.Frames(1);
  EXPECT_TRUE(loader->after);
  EXPECT_FALSE(loader);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

// Switches its own object's flag from inside an activation hook.
class Flipper : public Component {
 public:
  bool offInEnable = false;
  bool onInDisable = false;

 protected:
  void OnEnable() override {
    // exchange clears the flag before SetActive runs, so hooks set off by that call cannot flip
    // the object again.
    if (std::exchange(offInEnable, false)) gameObject().SetActive(false);
  }
  void OnDisable() override {
    if (std::exchange(onInDisable, false)) gameObject().SetActive(true);
  }
};

TEST(EngineDestroy, ActivationFlippedFromInsideAHookKeepsHooksBalanced) {
  struct Case {
    const char* name;
    bool startActive;
    bool offInEnable, onInDisable;
    bool endActive;
    Journal later;  // hooks of the component after the flipper
  };
  // In the first case the flipper switches the object off before b's turn, so b is never created
  // and its journal stays empty. In the second, b keeps just the two lines from being added: the
  // object is active again before b's OnDisable is due, so b gets neither that nor a second
  // OnEnable.
  const Case cases[] = {
      {"deactivated from OnEnable", false, true, false, false, {}},
      {"reactivated from OnDisable", true, false, true, true, {"b.Awake", "b.OnEnable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestWorld tw;
    auto j = std::make_shared<Journal>();
    auto go = CreateGameObject("x");
    go->SetActive(c.startActive);
    auto flipper = go->AddComponent<Flipper>();
    auto b = go->AddComponent<Hooks>(j, "b");
    // Set after both components are added, so the activation that comes with adding them does not
    // use up a flag.
    flipper->offInEnable = c.offInEnable;
    flipper->onInDisable = c.onInDisable;
    go->SetActive(!c.startActive);
    EXPECT_EQ(go->activeInHierarchy(), c.endActive);
    EXPECT_EQ(*j, c.later);
    tw.Frames(1);
    EXPECT_EQ(b->updates, c.endActive ? 1 : 0);
  }
}

}  // namespace
