/*
 * Checks what a scene load ends, keeps, delays or refuses, using a build list of two small scenes.
 * Each test loads scene 0, asks for another scene, lets frames pass, and then looks at the active
 * build index, the object names or the counters of a component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The index of each entry is what the load calls take: 0 runs the builder passed in, 1 makes a
// single object, "fromB", whose name shows which scene is standing.
WorldConfig TwoScenes(std::function<void()> buildA) {
  auto list = std::make_shared<BuildList>();
  list->push_back({0, "A", std::move(buildA)});
  list->push_back({1, "B", [] { CreateGameObject("fromB"); }});
  WorldConfig cfg;
  cfg.buildList = list;
  return cfg;
}

std::vector<std::string> ObjectNames(World& w) {
  std::vector<std::string> names;
  w.ForEachObject([&](GameObject& g) { names.push_back(g.name()); }, true);
  return names;
}

// Ticks once a frame from a child routine its outer routine awaits, and from a delayed
// call that queues itself again.
class Ticker : public Component {
 public:
  int routineTicks = 0;
  int calls = 0;
  // Inner never returns, so Outer stays suspended in it. Ending the routine that was started must
  // end the nested one too.
  Routine Outer() { co_await Inner(); }
  Routine Inner() {
    for (;;) {
      ++routineTicks;
      co_await NextFrame();
    }
  }
  // Each call queues the next from inside itself. A delay of 0 still means a later frame,
  // otherwise the chain would never let a frame finish.
  void Repeat() {
    Invoke("tick", 0, [this] {
      ++calls;
      Repeat();
    });
  }
};

TEST(EngineSceneLoad, RoutinesAndDelayedCallsEndWithTheSceneThatOwnsThem) {
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "owner kept across loads" : "owner in the replaced scene");
    support::TestWorld tw(TwoScenes([] {}));
    tw->LoadSceneNow(0);
    auto go = CreateGameObject("ticker");
    if (kept) DontDestroyOnLoad(*go);
    auto t = go->AddComponent<Ticker>();
    t->StartCoroutine(t->Outer());
    t->Repeat();
    tw.Frames(2);
    SceneManager::LoadScene(1);
    tw.Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    // Counted only once the new scene is active, since the routine and the call may still run in
    // the frame that makes the switch.
    const int ticks = t->routineTicks;
    const int calls = t->calls;
    tw.Frames(3);
    EXPECT_EQ(t->routineTicks, kept ? ticks + 3 : ticks);
    EXPECT_EQ(t->calls, kept ? calls + 3 : calls);
    EXPECT_EQ(t->IsInvoking("tick"), kept);
  }
}

// The scene being built is not yet the frame's: a load it asks for waits for a frame's end.
TEST(EngineSceneLoad, LoadSceneNowFromASceneBuildWaitsForTheNextFrameEnd) {
  support::TestWorld tw(TwoScenes([] {
    CreateGameObject("fromA");
    World::Current().LoadSceneNow(1);
  }));
  // Called outside a build, this takes effect at once, so scene 0 is active before any frame runs.
  // The same call made by its builder has to wait.
  tw->LoadSceneNow(0);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_EQ(ObjectNames(tw.world()), std::vector<std::string>{"fromA"});
  tw.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(ObjectNames(tw.world()), std::vector<std::string>{"fromB"});
}

TEST(EngineSceneLoad, SceneOutsideTheBuildIsRefusedAndTheLoadedOneStays) {
  const std::vector<std::pair<const char*, std::function<void(World&)>>> loads{
      {"now", [](World& w) { w.LoadSceneNow(9); }},
      {"at the frame's end", [](World&) { SceneManager::LoadScene(9); }},
      {"asynchronously", [](World&) { EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr); }},
  };
  for (const auto& [how, load] : loads) {
    SCOPED_TRACE(how);
    support::TestWorld tw(TwoScenes([] { CreateGameObject("fromA"); }));
    tw->LoadSceneNow(0);
    load(tw.world());
    // Gives a delayed or asynchronous load time to do its work before the old scene is checked.
    tw.Frames(5);
    EXPECT_TRUE(tw.Logged("Scene with build index 9 is not in the build"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(ObjectNames(tw.world()), std::vector<std::string>{"fromA"});
  }
}

}  // namespace
