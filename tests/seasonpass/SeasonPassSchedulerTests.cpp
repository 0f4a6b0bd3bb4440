/*
 * Steps the season pass scheduler through frames of fixed length and checks in which frames its
 * actions run. The FrameCase table covers timing with one task at a time; the single tests cover
 * order within a frame, scheduling from inside an action, actions that throw, and scene loads. The
 * TestWorld has to be opened before the scheduler is made, because it makes its world the current
 * one. Actions record into locals captured by reference, so frames are stepped only while those
 * locals exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "seasonpass/SeasonPassScheduler.h"
#include "support/TestWorld.h"

namespace {

namespace sp = game::SeasonPassModule;

engine::Ref<sp::SeasonPassScheduler> MakeScheduler() {
  engine::BuildScope build;
  return engine::CreateGameObject("Scheduler")->AddComponent<sp::SeasonPassScheduler>();
}

engine::WorldConfig Frames(float step) {
  engine::WorldConfig config;
  config.fixedStep = step;
  return config;
}

struct FrameCase {
  const char* label;
  float delay;
  bool repeat;
  float repeatInterval;
  float step;
  float timeScale;
  int frames;
  std::vector<int> runs;  // frames (from 1) in which the action ran
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.label; }

class SeasonPassSchedulerFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(SeasonPassSchedulerFrames, RunsInTheExpectedFrames) {
  const auto& c = GetParam();
  support::TestWorld world(Frames(c.step));
  engine::Time::SetTimeScale(c.timeScale);
  auto scheduler = MakeScheduler();
  std::vector<int> runs;
  // The action reads this by reference and the loop below moves it, so a run inside Schedule
  // itself would be recorded as 0, which no case expects.
  int frame = 0;
  scheduler->Schedule([&] { runs.push_back(frame); }, c.delay, c.repeat, c.repeatInterval);
  for (frame = 1; frame <= c.frames; ++frame) world->Step();
  EXPECT_EQ(runs, c.runs);
}

// Repeating: frame 4 (1.2) is the first past the delay of 1, and the interval counts from that
// run, not from the planned time, so the next is due at 1.7 and comes in frame 6 (1.8).
// LongFrameRunsOnce: a step of 1 spans ten intervals of 0.1, yet missed runs are not made up.
// ScaledTime: 0.5 at scale 2 advances 1 a frame, so a delay of 2 ends in frame 2.
INSTANTIATE_TEST_SUITE_P(SeasonPass, SeasonPassSchedulerFrames,
                         testing::Values(FrameCase{"OneShot", 2, false, 0, 0.5f, 1, 8, {4}},
                                         FrameCase{"Repeating", 1, true, 0.5f, 0.3f, 1, 10, {4, 6, 8, 10}},
                                         FrameCase{"ZeroDelay", 0, false, 0, 0.5f, 1, 3, {1}},
                                         FrameCase{"ZeroIntervalEveryFrame", 1, true, 0, 0.5f, 1, 5, {2, 3, 4, 5}},
                                         FrameCase{"LongFrameRunsOnce", 0.1f, true, 0.1f, 1, 1, 3, {1, 2, 3}},
                                         FrameCase{"ScaledTime", 2, false, 0, 0.5f, 2, 4, {2}},
                                         FrameCase{"Paused", 0.5f, false, 0, 0.5f, 0, 4, {}}),
                         [](const testing::TestParamInfo<FrameCase>& caseInfo) {
                           return std::string(caseInfo.param.label);
                         });

TEST(SeasonPassScheduler, TasksDueTogetherRunNewestFirst) {
  support::TestWorld world(Frames(0.5f));
  auto scheduler = MakeScheduler();
  std::vector<std::string> order;
  scheduler->Schedule([&] { order.push_back("old"); }, 1, false, 0);
  // Both fall due in frame 2, so only the order of the walk decides the result.
  scheduler->Schedule([&] { order.push_back("new"); }, 1, false, 0);
  world.Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"new", "old"}));
}

TEST(SeasonPassScheduler, TaskScheduledByAnActionWaitsForTheNextFrame) {
  support::TestWorld world(Frames(0.5f));
  auto scheduler = MakeScheduler();
  std::vector<int> runs;
  // Enough tasks that appending one reallocates the list while an action runs.
  for (int i = 0; i < 7; ++i) scheduler->Schedule({}, 10, false, 0);
  scheduler->Schedule(
      [&] {
        runs.push_back(engine::Time::frameCount());
        // The minus sign tells this run from the outer one. With no delay it is already due in
        // frame 1, but must wait for frame 2, hence 1 and -2.
        scheduler->Schedule([&] { runs.push_back(-engine::Time::frameCount()); }, 0, false, 0);
      },
      0.5f, false, 0);
  world.Frames(3);
  EXPECT_EQ(runs, (std::vector<int>{1, -2}));
}

TEST(SeasonPassScheduler, FailingActionIsContainedToItsTask) {
  support::TestWorld world(Frames(0.5f));
  auto scheduler = MakeScheduler();
  int oneShotCalls = 0, repeatingCalls = 0, olderRuns = 0;
  // The oldest task is reached last in each frame, after both throwing ones, so it counts up only
  // if the walk survives them.
  scheduler->Schedule([&] { ++olderRuns; }, 0.5f, true, 0.5f);
  scheduler->Schedule(
      [&] {
        ++repeatingCalls;
        throw std::runtime_error("repeating broke");
      },
      0.5f, true, 0.5f);
  scheduler->Schedule(
      [&] {
        ++oneShotCalls;
        throw std::runtime_error("one-shot broke");
      },
      0.5f, false, 0);
  scheduler->Schedule({}, 0.5f, true, 0.5f);  // no action: repeats quietly
  world.Frames(4);

  EXPECT_EQ(oneShotCalls, 1);
  EXPECT_EQ(repeatingCalls, 4);
  EXPECT_EQ(olderRuns, 4);  // the walk went on past the failures
  const auto errors = world.LogLines(engine::LogLevel::Error);
  // Four errors come from the repeating task and one from the one-shot. The one-shot is newer and
  // runs earlier in frame 1, so its error is the first.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].find("one-shot broke"), std::string::npos);
}

TEST(SeasonPassScheduler, FirstSchedulerSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
  auto build = std::make_shared<engine::BuildList>();
  for (int i = 0; i < 2; ++i)
    build->push_back({i, "Scene" + std::to_string(i),
                      [] { engine::CreateGameObject("Scheduler")->AddComponent<sp::SeasonPassScheduler>(); }});
  engine::WorldConfig config = Frames(0.5f);
  config.buildList = build;
  support::TestWorld world(config);
  world->LoadSceneNow(0);
  const auto first = sp::SeasonPassScheduler::Instance();
  ASSERT_TRUE(first);
  int runs = 0;
  first->Schedule([&] { ++runs; }, 0.5f, true, 0.5f);
  world.Frames(1);

  engine::SceneManager::LoadScene(1);
  world.Frames(3);
  EXPECT_TRUE(first);
  EXPECT_EQ(sp::SeasonPassScheduler::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<sp::SeasonPassScheduler>().size(), 1u);
  // One run before the load and one in each of the three frames after it.
  EXPECT_EQ(runs, 4);
}

}  // namespace
