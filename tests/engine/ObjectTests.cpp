/*
 * Pins down the life cycle of engine objects: hook order, activation, destruction, scene loads,
 * failing callbacks, statics held per world, templates and parenting. Most tests attach a probe
 * that writes tagged hook names into a shared journal, then compare that journal with the expected
 * order. Components made in a BuildScope get Awake and OnEnable when the scope closes, while Start
 * and Update wait for a frame. Destroy and loads through SceneManager take effect at the end of a
 * frame, so tests step frames before they look at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records every hook into a shared journal.
struct Journal {
  std::vector<std::string> lines;
};

class Probe : public Component {
 public:
  std::shared_ptr<Journal> journal;
  std::string tag;
  int updates = 0;

 protected:
  void Awake() override { journal->lines.push_back(tag + ".Awake"); }
  void OnEnable() override { journal->lines.push_back(tag + ".OnEnable"); }
  void Start() override { journal->lines.push_back(tag + ".Start"); }
  void Update() override {
    // Only the first Update is journaled, which keeps the journal short however many frames run;
    // the counter still sees them all.
    if (updates++ == 0) journal->lines.push_back(tag + ".Update");
  }
  void OnDisable() override { journal->lines.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { journal->lines.push_back(tag + ".OnDestroy"); }
};

class Early : public Probe {
 public:
  // A lower number goes first, so this type comes ahead of components with the default order.
  int ExecutionOrder() const override { return -100; }
};

// Without the scope Awake would run inside AddComponent and use a null journal. On return the
// scope closes and the hooks run, unless the caller has a scope of its own open, which holds them
// back until that one closes, or the object is inactive, which holds them back until activation.
Ref<Probe> AddProbe(GameObject& go, std::shared_ptr<Journal> j, std::string tag) {
  BuildScope build;  // fields are set before the component is created
  auto p = go.AddComponent<Probe>();
  p->journal = std::move(j);
  p->tag = std::move(tag);
  return p;
}

TEST(EngineObjects, HookOrderAcrossTwoObjects) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  {
    BuildScope build;
    auto a = CreateGameObject("a");
    AddProbe(*a, j, "a1");
    AddProbe(*a, j, "a2");
    auto b = CreateGameObject("b");
    AddProbe(*b, j, "b1");
    EXPECT_TRUE(j->lines.empty()) << "no hook runs before the build closes";
  }
  // Awake and OnEnable run as a pair for one component before the next component gets either.
  EXPECT_EQ(j->lines, (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b1.Awake",
                                                "b1.OnEnable"}));
  tw.Frames(1);
  // Skips the six lines from creation. All three Starts come before the first Update, across both
  // objects.
  EXPECT_EQ(std::vector<std::string>(j->lines.begin() + 6, j->lines.end()),
            (std::vector<std::string>{"a1.Start", "a2.Start", "b1.Start", "a1.Update", "a2.Update", "b1.Update"}));
}

TEST(EngineObjects, ExecutionOrderCreatesEarlierTypesFirst) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  {
    BuildScope build;
    // Added first on purpose: its Awake still comes second, because the order is settled when the
    // scope closes.
    AddProbe(*CreateGameObject("late"), j, "late");
    auto e = CreateGameObject("early")->AddComponent<Early>();
    e->journal = j;
    e->tag = "early";
  }
  ASSERT_GE(j->lines.size(), 2u);
  EXPECT_EQ(j->lines[0], "early.Awake");
}

TEST(EngineObjects, StartWaitsForCreatorAndActivation) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  auto go = CreateGameObject("x");
  go->SetActive(false);
  AddProbe(*go, j, "p");
  EXPECT_TRUE(j->lines.empty()) << "an inactive object's components are not created yet";
  tw.Frames(2);
  EXPECT_TRUE(j->lines.empty());
  go->SetActive(true);
  EXPECT_EQ(j->lines, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  tw.Frames(1);
  EXPECT_EQ(j->lines.back(), "p.Update");
  // The journal is now Awake, OnEnable, Start, Update, so index 2 is the Start, which waited for
  // the first active frame.
  EXPECT_EQ(j->lines[2], "p.Start");
  // Switching off and on again brings a second OnEnable but no second Start.
  go->SetActive(false);
  go->SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(std::count(j->lines.begin(), j->lines.end(), "p.Start"), 1) << "Start runs once";
  EXPECT_EQ(std::count(j->lines.begin(), j->lines.end(), "p.OnEnable"), 2);
}

TEST(EngineObjects, DestroyIsDeferredAndRefTestsNoneAfter) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  auto go = CreateGameObject("x");
  auto child = CreateGameObject("child", &go->transform());
  auto p = AddProbe(*child, j, "p");
  tw.Frames(1);
  Destroy(*go);
  EXPECT_TRUE(go) << "still there until the end of the frame";
  EXPECT_TRUE(p);
  // Taken after Destroy but before the frame ends, so it still counts the parent and the child;
  // both are missing from the count afterwards.
  const size_t before = tw->objectCount();
  tw.Frames(1);
  EXPECT_FALSE(go);
  EXPECT_FALSE(p) << "children go with their parent";
  EXPECT_EQ(tw->objectCount(), before - 2);
  EXPECT_EQ(p->tag, "p") << "the C++ object stays callable through the handle";
  EXPECT_EQ(j->lines.back(), "p.OnDestroy");
}

TEST(EngineObjects, SurvivorsKeepAcrossSceneLoad) {
  auto list = std::make_shared<BuildList>();
  // An entry is a build index, a scene name and the function that fills the scene.
  list->push_back({0, "A", [] { CreateGameObject("fromA"); }});
  list->push_back({1, "B", [] { CreateGameObject("fromB"); }});
  WorldConfig cfg;
  cfg.buildList = list;
  support::TestWorld tw(cfg);
  // Called between frames, so the scene is there on return; the LoadScene call further down waits
  // for the frame to end.
  tw->LoadSceneNow(0);
  auto keep = CreateGameObject("keep");
  DontDestroyOnLoad(*keep);
  auto fromA = FindObjectOfType<Component>();  // none: objects without components
  EXPECT_FALSE(fromA);
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0) << "loads at the end of the frame";
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  std::vector<std::string> names;
  tw->ForEachObject([&](GameObject& g) { names.push_back(g.name()); }, true);
  // The survivor comes first because it was there before scene B was built, and "fromA" went with
  // its scene.
  EXPECT_EQ(names, (std::vector<std::string>{"keep", "fromB"}));
}

TEST(EngineObjects, AsyncLoadReportsProgressThenDone) {
  auto list = std::make_shared<BuildList>();
  list->push_back({0, "A", [] {}});
  list->push_back({1, "B", [] {}});
  WorldConfig cfg;
  cfg.buildList = list;
  support::TestWorld tw(cfg);
  tw->LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  std::vector<float> progress;
  while (!op->isDone()) {
    tw.Frames(1);
    progress.push_back(op->progress());
    // Ends the test at the tenth frame if the load never finishes, so the loop cannot hang.
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

class Thrower : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override {
    // Counted before the throw, so a count of 2 shows that the component is called again in the
    // frame after its exception.
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST(EngineObjects, ExceptionEndsOnlyThatCallback) {
  support::TestWorld tw;
  auto t = CreateGameObject("t")->AddComponent<Thrower>();
  auto j = std::make_shared<Journal>();
  auto p = AddProbe(*CreateGameObject("p"), j, "p");
  Event<int> ev;
  int seen = 0;
  ev.Add([](int) { throw std::runtime_error("handler"); });
  ev.Add([&](int v) { seen = v; });
  tw.Frames(2);
  ev.Invoke(7);
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(p->updates, 2) << "other components still run";
  EXPECT_EQ(seen, 7) << "later handlers still run";
  const auto errors = tw.LogLines(LogLevel::Error);
  // Two from the thrower, one per frame, then one from the event handler, which ran after the
  // frames and is therefore last.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NE(errors[2].find("handler"), std::string::npos);
}

struct Singleton : Component {
  // One static name with a separate slot in each world; which slot it reaches depends on the world
  // that is current.
  static inline WorldStatic<Ref<Singleton>> Instance;
  int value = 0;
};

TEST(EngineObjects, WorldsKeepSeparateStatics) {
  support::TestWorld a;
  support::TestWorld b;
  // Run makes its world the current one for the callback, so both the new object and the slot
  // belong to it.
  a->Run([] { Singleton::Instance.Set(CreateGameObject("s")->AddComponent<Singleton>()); });
  b->Run([] {
    EXPECT_FALSE(Singleton::Instance) << "b has its own slot";
    Singleton::Instance.Set(CreateGameObject("s")->AddComponent<Singleton>());
    Singleton::Instance->value = 2;
  });
  a->Run([] {
    ASSERT_TRUE(Singleton::Instance);
    EXPECT_EQ(Singleton::Instance->value, 0);
  });
  // The second write goes the other way: b must keep 2 while a changes to 1, just as a kept 0
  // while b was set to 2.
  a->Run([] { Singleton::Instance->value = 1; });
  b->Run([] { EXPECT_EQ(Singleton::Instance->value, 2); });
}

TEST(EngineObjects, TemplatesInstantiateUnderParentAndAssetsStayAsleep) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  // The builder runs for the asset and again for an instance, so both carry a probe with the same
  // journal; only the instance's probe may write to it.
  auto tmpl = MakeTemplate("row", [j](GameObject& root) { AddProbe(root, j, "row"); });
  auto asset = TemplateAsset(*tmpl);
  ASSERT_TRUE(asset->GetComponent<Probe>());
  EXPECT_TRUE(j->lines.empty()) << "an asset's components are never created";
  auto parent = CreateGameObject("list");
  CreateGameObject("first", &parent->transform());
  auto row = Instantiate(*tmpl, &parent->transform());
  EXPECT_EQ(j->lines, (std::vector<std::string>{"row.Awake", "row.OnEnable"}));
  // The child made just before holds index 0.
  EXPECT_EQ(row->transform().GetSiblingIndex(), 1) << "appended as the last child";
  // Exactly one probe may be found: the instance's, without the asset's.
  EXPECT_FALSE(FindObjectsOfType<Probe>().size() != 1) << "the asset is not found as a scene object";
}

}  // namespace

namespace {
TEST(EngineObjects, ActiveInHierarchyFollowsParentsAndReparenting) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  auto parent = CreateGameObject("parent");
  auto child = CreateGameObject("child", &parent->transform());
  auto p = AddProbe(*child, j, "c");
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched when its parent goes inactive; being active in the hierarchy
  // needs the flag and active parents together.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(j->lines.back(), "c.OnDisable");
  // The change of parent itself runs the hooks, so no frame is stepped in this test.
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy()) << "leaving an inactive parent activates it";
  EXPECT_EQ(j->lines.back(), "c.OnEnable");
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(j->lines.back(), "c.OnDisable");
}
}  // namespace

namespace {
TEST(EngineObjects, BuildCreatesObjectsInCreationOrderWhateverOrderComponentsCameIn) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  {
    BuildScope build;
    auto parent = CreateGameObject("parent");
    auto child = CreateGameObject("child", &parent->transform());
    // The child gets its probe first, yet the parent's hooks run first, because objects are
    // handled in the order they were created.
    AddProbe(*child, j, "child");
    AddProbe(*parent, j, "parent");
  }
  EXPECT_EQ(j->lines, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST(EngineObjects, TemplateAssetBelongsToItsTemplateAndHidesItsChildren) {
  support::TestWorld tw;
  auto j = std::make_shared<Journal>();
  // Two templates at one address, one after the other.
  std::optional<Template> slot;
  slot.emplace("first", [j](GameObject& root) { AddProbe(root, j, "first"); });
  auto first = TemplateAsset(*slot);
  // Ends the first template, so the second is built in the same storage. An asset looked up by
  // address alone would come back as the first one.
  slot.reset();
  slot.emplace("second",
               [j](GameObject& root) { AddProbe(*CreateGameObject("part", &root.transform()), j, "second"); });
  auto second = TemplateAsset(*slot);
  EXPECT_EQ(second->name(), "second");
  EXPECT_NE(second, first);
  // Passing true widens the search to inactive objects, and the probe on the asset's child must
  // still stay out of it.
  EXPECT_TRUE(FindObjectsOfType<Probe>(true).empty()) << "no part of an asset is a scene object";
  EXPECT_TRUE(j->lines.empty());
}

TEST(EngineObjects, ChildrenBelongToTheSceneOfTheirRoot) {
  auto list = std::make_shared<BuildList>();
  list->push_back({0, "A", [] {}});
  list->push_back({1, "B", [] {}});
  WorldConfig cfg;
  cfg.buildList = list;
  support::TestWorld tw(cfg);
  tw->LoadSceneNow(0);
  auto kept = CreateGameObject("kept");
  DontDestroyOnLoad(*kept);
  // Three ways to end up under a persistent root: created there, instantiated there, or moved
  // there later. All three must take over the root's scene.
  auto made = CreateGameObject("made under it", &kept->transform());
  auto moved = CreateGameObject("moved under it");
  auto tmpl = MakeTemplate("row", [](GameObject&) {});
  auto instance = Instantiate(*tmpl, &kept->transform());
  moved->transform().SetParent(&kept->transform());
  for (auto* go : {made.get(), moved.get(), instance.get()})
    EXPECT_EQ(go->sceneIndex(), World::kPersistentScene) << go->name();
  // Going back to the root does not return the object to scene A, so it outlives the load that
  // ends that scene.
  moved->transform().SetParent(nullptr);
  SceneManager::LoadScene(1);
  tw.Frames(1);
  EXPECT_TRUE(made && moved && instance) << "still kept once back at the root";
}
}  // namespace

namespace {
// A singleton-like value that reaches another world slot while the world closes.
struct Registry {
  static inline WorldStatic<std::vector<int>> Entries;
  ~Registry() {
    // Reaches for another slot from a destructor that runs while the world's slots are being torn
    // down. The check skips this when no world is current.
    if (World::CurrentOrNull()) Entries.Get().push_back(1);
  }
};
WorldStatic<Registry> registries[64];

TEST(EngineObjects, StaticsMayReachOtherStaticsWhileTheWorldCloses) {
  support::TestWorld tw;
  // The first Get creates the value in this world, so all 64 destructors run when the world
  // closes.
  for (auto& r : registries) r.Get();
  // First touched after the registries. Were slots torn down in reverse order of creation, this
  // one would be gone before the destructors ask for it. Nothing is asserted: the test passes if
  // the world closes without a crash.
  Registry::Entries.Get().push_back(0);
}
}  // namespace
