#include <gtest/gtest.h>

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
