/*
 * Checks frame time, routines, delayed calls, phase systems and the wall clock by stepping a world
 * and then reading what was recorded. Components push a word onto a list as their routines run, so
 * the order of the list is the order in which control moved. The engine tests run on the fixed
 * clock, where the number of frames alone gives the time. The wall clock tests read a variable as
 * their time source and move it between steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  std::vector<std::string> marks;
  Routine Scaled() {
    co_await WaitForSeconds(1.0f);
    marks.push_back("scaled");
  }
  Routine Real() {
    co_await WaitForSecondsRealtime(1.0f);
    marks.push_back("real");
  }
  Routine Frames() {
    marks.push_back("step0");
    co_await NextFrame();
    marks.push_back("step1");
    co_await Child();
    marks.push_back("afterChild");
  }
  Routine Child() {
    co_await NextFrame();
    marks.push_back("child");
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  }
};

TEST(EngineTime, FixedClockAdvancesOneStepPerFrame) {
  support::TestWorld tw;
  tw.Frames(60);
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
}

TEST(EngineTime, ScaledWaitsStopAtTimeScaleZeroRealWaitsDoNot) {
  support::TestWorld tw;
  auto w = CreateGameObject("w")->AddComponent<Waiter>();
  w->StartCoroutine(w->Scaled());
  w->StartCoroutine(w->Real());
  // Set after both routines have begun to wait, so it must reach waits already under way. Two
  // seconds then pass the real wait but add nothing to the scaled one, which still needs its whole
  // second; 1.1 s covers that with a margin for rounding.
  Time::SetTimeScale(0);
  tw.Seconds(2);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"real"}));
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  Time::SetTimeScale(1);
  tw.Seconds(1.1f);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"real", "scaled"}));
}

TEST(EngineTime, FirstStepRunsInsideStartAndChildrenFinishFirst) {
  support::TestWorld tw;
  auto w = CreateGameObject("w")->AddComponent<Waiter>();
  w->StartCoroutine(w->Frames());
  EXPECT_EQ(w->marks, (std::vector<std::string>{"step0"}));
  tw.Frames(1);
  EXPECT_EQ(w->marks.back(), "step1");
  // Child begins its wait in the same frame that pushes step1, so one more frame ends it; the
  // others are slack that must add no marks.
  tw.Frames(3);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"step0", "step1", "child", "afterChild"}));
}

TEST(EngineTime, RoutineEndsWithItsOwnerAndErrorsAreLogged) {
  support::TestWorld tw;
  auto go = CreateGameObject("w");
  auto w = go->AddComponent<Waiter>();
  w->StartCoroutine(w->Scaled());
  w->StartCoroutine(w->Throws());
  tw.Frames(2);
  EXPECT_EQ(tw.LogLines(LogLevel::Error).size(), 1u);
  // No frame runs between the two calls, so a routine that was merely paused would carry on and
  // push its mark within the next two seconds.
  go->SetActive(false);
  go->SetActive(true);
  tw.Seconds(2);
  EXPECT_TRUE(w->marks.empty()) << "deactivating the object ended its routine";
}

TEST(EngineTime, DelayedCallsByNameOnScaledTime) {
  support::TestWorld tw;
  auto w = CreateGameObject("w")->AddComponent<Waiter>();
  int calls = 0;
  w->Invoke("Ping", 0.5f, [&] { ++calls; });
  w->Invoke("Cancelled", 0.5f, [&] { calls += 100; });
  EXPECT_TRUE(w->IsInvoking("Ping"));
  w->CancelInvoke("Cancelled");
  tw.Seconds(0.4f);
  EXPECT_EQ(calls, 0);
  tw.Seconds(0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(w->IsInvoking("Ping"));
}

TEST(EngineTime, FormatAndTextForms) {
  EXPECT_EQ(Format("Current Coin:{0}, Adding coin:{1}", 500, 300), "Current Coin:500, Adding coin:300");
  EXPECT_EQ(Str(true), "True");
  EXPECT_EQ(Str(0.25f), "0.25");
  EXPECT_EQ(Str(1.0f), "1");
  EXPECT_EQ(Format("{1}{0}{2}", "a", "b"), "ba{2}") << "a missing argument stays as written";
}

}  // namespace

namespace {

class Nested : public Component {
 public:
  std::vector<std::string> marks;
  // The return type is spelled out because a body that only throws would deduce void, which does
  // not convert to a function returning bool.
  std::function<bool()> failing = []() -> bool { throw std::runtime_error("condition failed"); };
  bool stopFirst = false;
  Routine Outer() {
    if (stopFirst) StopAllCoroutines();
    co_await Inner();
    marks.push_back("outer resumed");
  }
  Routine Inner() {
    // Has no end, so Outer's mark can appear only if stopping the child wrongly resumes its
    // parent.
    for (int i = 0;; ++i) {
      marks.push_back("inner " + std::to_string(i));
      co_await NextFrame();
    }
  }
  Routine WaitsOnFailingChild() {
    co_await FailingChild();
    marks.push_back("after failing child");
  }
  Routine FailingChild() { co_await WaitUntil(failing); }
};

TEST(EngineTime, StoppingARoutineStopsTheChildItAwaits) {
  enum class Stop { ByName, ById, ItselfBeforeAwaiting };
  // "inner 0" is pushed inside StartCoroutine and "inner 1" in the one frame before the stop; the
  // three later frames must add nothing. In the last case Outer stops itself in its first step,
  // before it awaits Inner.
  const std::pair<Stop, std::vector<std::string>> cases[] = {
      {Stop::ByName, {"inner 0", "inner 1"}},
      {Stop::ById, {"inner 0", "inner 1"}},
      {Stop::ItselfBeforeAwaiting, {}},
  };
  for (const auto& [stop, marks] : cases) {
    SCOPED_TRACE(static_cast<int>(stop));
    support::TestWorld tw;
    auto n = CreateGameObject("n")->AddComponent<Nested>();
    n->stopFirst = stop == Stop::ItselfBeforeAwaiting;
    const RoutineId id = n->StartCoroutine("outer", n->Outer());
    tw.Frames(1);
    if (stop == Stop::ByName) n->StopCoroutine("outer");
    if (stop == Stop::ById) n->StopCoroutine(id);
    tw.Frames(3);
    EXPECT_EQ(n->marks, marks);
  }
}

TEST(EngineTime, ChildWhoseConditionThrowsEndsAndItsParentGoesOn) {
  support::TestWorld tw;
  auto n = CreateGameObject("n")->AddComponent<Nested>();
  n->StartCoroutine(n->WaitsOnFailingChild());
  tw.Frames(3);
  EXPECT_EQ(n->marks, (std::vector<std::string>{"after failing child"}));
  // One line, not two: the child's error is logged once and is not raised again in the parent.
  ASSERT_EQ(tw.LogLines(LogLevel::Error).size(), 1u);
  EXPECT_NE(tw.LogLines(LogLevel::Error)[0].find("condition failed"), std::string::npos);
}

TEST(EngineTime, DelayedCallQueuedFromADelayedCallWaitsForTheNextFrame) {
  support::TestWorld tw;
  auto w = CreateGameObject("w")->AddComponent<Waiter>();
  int calls = 0;
  // Captures itself by reference to requeue itself, so it must stay alive while frames run. A
  // queue that also ran calls added during its own pass would count to 100 in the first frame; one
  // call a frame gives 1, then 3.
  std::function<void()> tick = [&] {
    if (++calls < 100) w->Invoke("Tick", 0, tick);  // bounded, so a fault cannot hang the test
  };
  w->Invoke("Tick", 0, tick);
  tw.Frames(1);
  EXPECT_EQ(calls, 1);
  tw.Frames(2);
  EXPECT_EQ(calls, 3);
}

TEST(EngineTime, SystemRemovedEarlierInItsPhaseDoesNotRun) {
  support::TestWorld tw;
  std::vector<std::string> ran;
  // Declared first so that the lambda can refer to it; the real id is filled in below, before a
  // frame runs. The second frame removes the same id again, which must do no harm.
  int second = 0;
  tw->AddSystem(FramePhase::BeforeUpdate, [&] {
    ran.push_back("first");
    tw->RemoveSystem(second);
  });
  second = tw->AddSystem(FramePhase::BeforeUpdate, [&] { ran.push_back("second"); });
  tw.Frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first"}));
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// A wall clock that reads a hand-moved time.
struct ManualTime {
  std::chrono::steady_clock::time_point now{};
  TimeSource Source() {
    return [this] { return now; };
  }
};

struct WallCase {
  const char* what;
  std::chrono::microseconds gap;  // time passed before the frame
  float expected;                 // the frame's unscaled delta
};

TEST(WallClock, LateFramesAreClampedAndBackwardsTimeIsNoTime) {
  ManualTime time;
  Clock clock(ClockMode::Wall, 1.0f / 60, time.Source());
  clock.Advance();
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 1.0f / 60) << "the first frame lasts one step";
  const WallCase cases[] = {
      {"an ordinary frame", 16'667us, 0.016667f},      {"a five-second stall", 5'000'000us, Clock::kMaxWallDelta},
      {"just under the limit", 99'000us, 0.099f},      {"time running backwards", -40'000us, 0},
      {"an ordinary frame after it", 20'000us, 0.02f},
  };
  // Grows by the expected deltas, not the gaps, so the stall adds only the limit. The last row
  // counts its 20 ms from the set-back reading; a clock that kept its highest reading would still
  // be 20 ms behind and give 0.
  double realtime = clock.realtime();
  for (const auto& c : cases) {
    time.now += c.gap;
    clock.Advance();
    EXPECT_NEAR(clock.unscaledDeltaTime(), c.expected, 1e-5) << c.what;
    realtime += c.expected;
    EXPECT_NEAR(clock.realtime(), realtime, 1e-4) << c.what;
  }
}

class Stepper : public Component {
 public:
  int fixedSteps = 0;

 protected:
  void FixedUpdate() override { ++fixedSteps; }
};

TEST(WallClock, AStallRunsAtMostTheClampedNumberOfFixedSteps) {
  ManualTime time;
  WorldConfig config;
  config.clock = ClockMode::Wall;
  config.fixedStep = 0.01f;
  config.timeSource = time.Source();
  support::TempDir dir;  // the test worlds run on the fixed clock, so this one is made here
  config.dataDir = dir.path();
  World world(config);
  const auto stepper = world.Run([] { return CreateGameObject("Stepper")->AddComponent<Stepper>(); });
  // Gets the first frame out of the way, so the count below covers the stall alone. Unclamped, 30
  // s would be 3000 steps of 0.01 s.
  world.Step();
  const int before = stepper->fixedSteps;
  time.now += 30s;
  world.Step();
  // 0.1 s of 0.01 s steps, give or take the accumulator's rounding.
  EXPECT_LE(stepper->fixedSteps - before, 11);
  EXPECT_GE(stepper->fixedSteps - before, 9);
  EXPECT_NEAR(world.clock().unscaledDeltaTime(), Clock::kMaxWallDelta, 1e-6);
}

}  // namespace
