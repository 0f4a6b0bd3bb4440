/*
 * Checks the race manager's standings, local position, HUD texts, finishing places and rewards,
 * and then the countdown that starts a race. Tests set lap and waypoint counters by hand and run a
 * frame, because the manager works out its standings as frames pass. Finishing is driven through
 * the cars' own FinishLap, which leads to result rows and to coins for the local car. The
 * countdown test samples the timer text every frame and compares the times at which it changed.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "race/SceneInitializer.h"
#include "race/SingleplayerSetUp.h"

namespace race_test {
namespace {

using RaceManagementRules = RaceRig;

TEST_F(RaceManagementRules, StandingsAndLocalPosition) {
  auto a = AddCar(false);
  auto mine = AddCar(true);
  auto c = AddCar(false);
  a->totalWaypointPassed = 15;
  mine->totalWaypointPassed = 14;
  c->totalWaypointPassed = 12;
  world.Frames(1);
  ASSERT_EQ(manager->carWaypoints.size(), 3u);
  // The order follows waypoints passed, 15 before 14 before 12, which puts the local car second;
  // positions count from 1.
  EXPECT_EQ(manager->carWaypoints[0].totalWaypoints, 15);
  EXPECT_TRUE(manager->carWaypoints[1].isMine);
  EXPECT_EQ(manager->myPosition(), 2);
}

TEST_F(RaceManagementRules, StandingsFollowOvertakesAndCarsThatGo) {
  const engine::Ref<game::Vehicle> cars[] = {AddCar(false), AddCar(true), AddCar(false), AddCar(false)};
  const struct {
    const char* what;
    int passed[4];
    // Destroyed cars stay gone in the later rows of the table, and their `passed` value is then
    // ignored.
    int gone;  // index of a car destroyed before this frame, or -1
    std::vector<int> standings;
    int mine;
  } frames[] = {
      {"grid", {0, 0, 0, 0}, -1, {}, 0},
      {"spread out", {10, 8, 6, 4}, -1, {10, 8, 6, 4}, 2},
      {"last passes two", {10, 8, 6, 9}, -1, {10, 9, 8, 6}, 3},
      {"mine leads", {10, 12, 6, 9}, -1, {12, 10, 9, 6}, 1},
      {"the leader behind goes", {10, 12, 6, 9}, 0, {12, 9, 6}, 1},
      {"the rest level", {10, 13, 13, 13}, -1, {13, 13, 13}, 0},
  };
  // In "last passes two" the counters 10, 8, 6, 9 sort to 10, 9, 8, 6; the local car holds the 8
  // and drops from second to third. The rows build on each other, so their order matters.
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    if (f.gone >= 0) {
      engine::Destroy(cars[f.gone]->gameObject());
      // Gives the destruction a frame to take effect, after which the reference to the car tests
      // as null below.
      world.Frames(1);
    }
    for (int i = 0; i < 4; ++i)
      if (cars[i]) cars[i]->totalWaypointPassed = f.passed[i];
    world.Frames(1);
    // On the grid every counter is 0, so the row only checks that the frame runs.
    if (f.standings.empty()) continue;
    std::vector<int> shown;
    for (const auto& entry : manager->carWaypoints) shown.push_back(entry.totalWaypoints);
    EXPECT_EQ(shown, f.standings);
    // Zero marks a tie on waypoints, where the local car's place is left open.
    if (f.mine > 0) {
      EXPECT_EQ(manager->myPosition(), f.mine);
    }
  }
}

TEST_F(RaceManagementRules, NoLocalCarMeansNoPositionAndNoHudRefresh) {
  AddCar(false);
  // A marker text: any HUD refresh would overwrite it.
  hud->lapCount->text = "as authored";
  manager->StartRace();
  world.Frames(3);
  EXPECT_EQ(manager->myPosition(), 0);
  EXPECT_EQ(hud->lapCount->text, "as authored");
}

TEST_F(RaceManagementRules, StartRaceReleasesEveryCarAndFeedsTheHud) {
  auto a = AddCar(true);
  auto b = AddCar(false);
  manager->StartRace();
  // Checked before a frame runs, since StartRace itself must release the cars.
  EXPECT_FALSE(a->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(b->GetComponent<engine::Rigidbody>()->isKinematic());
  world.Frames(1);
  // No lap done out of the rig's target of 2; the position beside it is out of the two cars
  // present.
  EXPECT_EQ(hud->lapCount->text, "0/2");
  EXPECT_EQ(hud->positionCounter->text, "1/2");
  EXPECT_EQ(hud->lapTimer->text, "0:0:0");  // lap clock not started
}

TEST_F(RaceManagementRules, FinishersTakePlacesAndRewards) {
  std::vector<engine::Ref<game::Vehicle>> cars;
  // The third car is the local one and the others are AI, so the local finish falls in the middle,
  // with finishers both before and after it.
  for (int i = 0; i < 5; ++i) cars.push_back(AddCar(i == 2, i != 2));
  manager->StartRace();
  world.Frames(1);
  data->DefaultCoin = 1000;
  for (auto& car : cars) {
    // Set before StartTime, in the same order as the rig's IntoLap.
    car->currentWaypointIndex = 0;
    car->StartTime();
  }
  world.Seconds(10);
  for (auto& car : cars) {
    // One lap short of the target, with a full round of waypoints added, so the single FinishLap
    // call ends this car's race.
    car->lap = manager->maxLap - 1;
    car->totalWaypointPassed += kWaypoints;
    car->FinishLap();
    // Spaces the finishers out, so every car has a longer total time than the one before.
    world.Frames(60);
    if (car->myCar) {
      // The local finish freezes the HUD on its final lap and the target.
      EXPECT_EQ(hud->lapCount->text, "2/2");
      EXPECT_TRUE(hud->gameFinishPanel->activeSelf());
      EXPECT_FALSE(hud->pausePanel->activeSelf());
      EXPECT_FALSE(hud->controllerPanel->activeSelf());
      EXPECT_FALSE(manager->visualizing());
    }
  }
  const char* rewards[] = {"+ 500", "+ 300", "+ 100", "+ 0", "+ 0"};
  ASSERT_EQ(Rows(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RowTexts(i)[0], std::to_string(i + 1));
    EXPECT_EQ(RowTexts(i)[1], cars[static_cast<size_t>(i)]->RacerName);
    EXPECT_EQ(RowTexts(i)[2], game::LapTimeText(cars[static_cast<size_t>(i)]->totalTime));
    EXPECT_EQ(RowTexts(i)[3], rewards[i]);
  }
  // The wallet starts at 1000 and third place pays 100; the AI cars' rewards show in their rows
  // but don't reach it.
  EXPECT_EQ(data->DefaultCoin, 1100);  // the local car came third
  EXPECT_EQ(world->log().Count("Current Coin:1000, Adding coin:100"), 1);
  EXPECT_EQ(world->log().Count("Spawned"), 5);
  EXPECT_EQ(world->log().Count("Set up"), 5);
  EXPECT_EQ(hud->lapCount->text, "2/2");  // AI finishers leave the HUD alone
}

TEST_F(RaceManagementRules, UnregisteredOrShortOfTheTargetRecordsNothing) {
  auto car = AddCar(false);
  car->lap = 1;
  // The race and the car's clock have not been started. Lap 1 is short of the target of 2 and lap
  // 3 is beyond it, and neither call may add a row or a finisher.
  manager->SetMyStopTime(*car, 10);
  car->lap = 3;
  manager->SetMyStopTime(*car, 10);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(manager->finishers(), 0);
}

using RaceCountdown = RaceRig;

// The countdown from any authored start value: one text a second, "Begin" exactly once,
// and the panel closed 0.5 s after it.
TEST_F(RaceCountdown, StartValues) {
  struct Case {
    int raceTimer;
    std::vector<std::string> texts;  // one a second from set-up, the last one "Begin"
  };
  const Case cases[] = {
      {3, {"3", "2", "1", "0", "Begin"}},
      {0, {"0", "Begin"}},
      {-2, {"Begin"}},
  };
  for (const Case& c : cases) {
    engine::Ref<game::SceneInitializer> scene;
    // Each case builds a new scene and countdown in the same world, and the log is cleared below,
    // so the counts belong to one case.
    engine::Ref<game::SingleplayerSetUp> setUp;
    {
      engine::BuildScope build;
      auto go = engine::CreateGameObject("SceneInitializer");
      scene = go->AddComponent<game::SceneInitializer>();
      scene->gameData = data;
      scene->timerPanel = Child("TimerPanel", *go, true);
      scene->timerText = Label("TimerText", *scene->timerPanel);
      scene->startCheckpoint = engine::CreateGameObject("Line")->AddComponent<game::RaceCheckpoints>();
      setUp = engine::CreateGameObject("Countdown")->AddComponent<game::SingleplayerSetUp>();
      setUp->RaceTimer = c.raceTimer;
    }
    world.Frames(1);
    world->log().Clear();
    setUp->SetUpRace({}, *scene, 2, 1, 1);
    const double start = engine::Time::time();
    // The first text must be there as soon as SetUpRace returns, so it is entered at time 0 before
    // any frame runs.
    std::vector<std::pair<std::string, double>> seen{{scene->timerText->text, 0.0}};
    // Negative means the panel has not been seen closed yet; only the first closing is kept.
    double hidden = -1;
    // Six seconds of frames cover the longest case, which shows "Begin" at 4 s and closes the
    // panel at 4.5 s.
    for (int frame = 0; frame < 60 * 6; ++frame) {
      world.Frames(1);
      const double now = engine::Time::time() - start;
      // Only changes are entered, so a text that stays for 60 frames gives one entry, and a
      // repeated "Begin" without a change between would not show here.
      if (seen.back().first != scene->timerText->text) seen.emplace_back(scene->timerText->text, now);
      if (hidden < 0 && !scene->timerPanel->activeSelf()) hidden = now;
    }
    ASSERT_EQ(seen.size(), c.texts.size()) << c.raceTimer;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first, c.texts[i]) << c.raceTimer;
      // Text i is due at i seconds. One frame of slack is allowed because changes are seen at
      // frame ends, plus a little for rounding.
      EXPECT_NEAR(seen[i].second, static_cast<double>(i), 1.0 / 60 + 1e-6) << c.raceTimer << " " << c.texts[i];
    }
    EXPECT_NEAR(hidden, seen.back().second + 0.5, 1.0 / 60 + 1e-6) << c.raceTimer;
    EXPECT_EQ(world->log().Count("Lap Started Immidetly"), 1) << c.raceTimer;
    EXPECT_TRUE(scene->begun());
  }
}

}  // namespace
}  // namespace race_test
