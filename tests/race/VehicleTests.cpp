/*
 * Tests a car's race logic on the rig's small track, without a countdown or a full scene. The
 * tests place the car or set its progress directly, then call one step at a time. Progress starts
 * in DeterminePositionAndDistance, which moves the heading and counts waypoints; StartTime starts
 * the lap clock, and FinishLap uses count, heading and clock to decide whether a lap closes.
 * Closing the target lap also ends the car's race and adds its result row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "RaceRig.h"

namespace race_test {
namespace {

using RaceVehicle = RaceRig;

TEST_F(RaceVehicle, StartFreezesAndRegisters) {
  auto car = AddCar(true);
  EXPECT_TRUE(car->GetComponent<engine::Rigidbody>()->isKinematic());
  ASSERT_EQ(manager->vehicles.size(), 1u);
  EXPECT_EQ(manager->myCar, car);
  // The rig's race has two laps, and the lap tests further down depend on that target.
  EXPECT_EQ(car->totalLapCount, 2);
  EXPECT_EQ(car->waypointsContainer, container);
}

// Each step measures the distance to the waypoint the car heads for and moves on if that lies
// within the radius. A distance of exactly zero does not count as reached.
TEST_F(RaceVehicle, ProgressStep) {
  struct Case {
    const char* what;
    int heading;
    engine::Vec3 offset;  // from the waypoint the car heads for
    int index, passed;    // after the step
  };
  const Case cases[] = {
      {"inside the radius", 2, {3, 0, 0}, 3, 1},
      {"outside the radius", 2, {0, 0, kRadius + 1}, 2, 0},
      {"exactly on the centre", 2, {0, 0, 0}, 2, 0},
      {"last waypoint wraps", kWaypoints - 1, {1, 0, 0}, 0, 1},
  };
  for (const Case& c : cases) {
    auto car = AddCar(false);
    car->currentWaypointIndex = c.heading;
    car->transform().SetPosition(WaypointPosition(c.heading) + c.offset);
    const game::CarWaypointData d = car->DeterminePositionAndDistance();
    EXPECT_EQ(car->currentWaypointIndex, c.index) << c.what;
    EXPECT_EQ(car->totalWaypointPassed, c.passed) << c.what;
    EXPECT_EQ(d.waypointIndex, c.index) << c.what;
    EXPECT_EQ(d.totalWaypoints, c.passed) << c.what;
    // The distance belongs to the waypoint the step began with. In the first case it is 3,
    // measured to waypoint 2, although the returned index is already 3.
    EXPECT_FLOAT_EQ(d.wayPointDistance, c.offset.Length()) << c.what;
  }
}

TEST_F(RaceVehicle, ReachesOneWaypointPerStep) {
  // Waypoints 1 and 2 moved together: a car inside both still advances by one a step.
  container->waypoints[2]->transform().SetPosition(WaypointPosition(1) + engine::Vec3{2, 0, 0});
  auto car = AddCar(false);
  car->currentWaypointIndex = 1;
  car->transform().SetPosition(WaypointPosition(1) + engine::Vec3{1, 0, 0});
  // The car is 1 away from waypoint 1 and also 1 away from waypoint 2, so only the limit of one
  // per step keeps the index from reaching 3.
  car->DeterminePositionAndDistance();
  EXPECT_EQ(car->currentWaypointIndex, 2);
  EXPECT_EQ(car->totalWaypointPassed, 1);
}

TEST_F(RaceVehicle, FullLapOfStepsWrapsToZero) {
  auto car = AddCar(false);
  for (int i = 0; i < kWaypoints; ++i) {
    // One unit off the centre, because a car exactly on it would not advance.
    car->transform().SetPosition(WaypointPosition(i) + engine::Vec3{1, 0, 0});
    car->DeterminePositionAndDistance();
  }
  EXPECT_EQ(car->currentWaypointIndex, 0);
  EXPECT_EQ(car->totalWaypointPassed, kWaypoints);
}

// What a lap-close attempt does.
enum class Outcome { Closed, Refused, Ignored };

// A lap closes only with the clock running, the heading at index 0 and at least all but one of the
// waypoints passed. Too few waypoints are refused with a message, while a wrong heading or a
// stopped clock is ignored silently.
TEST_F(RaceVehicle, LapRule) {
  struct Case {
    const char* what;
    bool clockRunning;
    int passedThisLap;
    int index;
    Outcome outcome;
  };
  const Case cases[] = {
      {"all waypoints", true, kWaypoints, 0, Outcome::Closed},
      {"all but one", true, kWaypoints - 1, 0, Outcome::Closed},
      {"two short", true, kWaypoints - 2, 0, Outcome::Refused},
      {"grid crossing", true, 0, 0, Outcome::Refused},
      {"not at index 0", true, kWaypoints - 1, 3, Outcome::Ignored},
      {"clock not running", false, kWaypoints, 0, Outcome::Ignored},
  };
  for (const Case& c : cases) {
    auto car = AddCar(false);
    if (c.clockRunning)
      IntoLap(*car, c.passedThisLap, c.index);
    else
      car->totalWaypointPassed = c.passedThisLap;
    // Cleared after the setup, so that the lines read below come from the lap attempt.
    world->log().Clear();
    world.Frames(30);
    car->FinishLap();
    const auto lines = world.LogLines();
    switch (c.outcome) {
      case Outcome::Closed:
        EXPECT_EQ(car->lap, 1) << c.what;
        // The 30 frames above make half a second of lap time.
        EXPECT_NEAR(car->totalTime, 0.5, 1e-4) << c.what;
        EXPECT_TRUE(lines.empty()) << c.what;
        break;
      case Outcome::Refused:
        EXPECT_EQ(car->lap, 0) << c.what;
        EXPECT_EQ(lines, (std::vector<std::string>{std::to_string(c.passedThisLap) + " : " + std::to_string(kWaypoints),
                                                   "All checkpoints were not crossed"}))
            << c.what;
        // Of the two lines logged, one is a warning.
        EXPECT_EQ(world.LogLines(engine::LogLevel::Warning).size(), 1u) << c.what;
        break;
      case Outcome::Ignored:
        EXPECT_EQ(car->lap, 0) << c.what;
        EXPECT_TRUE(lines.empty()) << c.what;
        break;
    }
  }
}

TEST_F(RaceVehicle, NoExtraLapRightAfterALap) {
  // Crossing the line again at once (reversing over it, a second collider, a reset just
  // past it) finds no waypoint reached in the new lap.
  auto car = AddCar(false);
  IntoLap(*car, kWaypoints, 0);
  car->FinishLap();
  ASSERT_EQ(car->lap, 1);
  car->FinishLap();
  EXPECT_EQ(car->lap, 1);
  EXPECT_TRUE(world.Logged("All checkpoints were not crossed"));
}

// Lap times add up: 40.5 s and 38.25 s make 78.75 s, shown as 1 minute, 18 seconds and 750
// milliseconds. The first lap only counts; the second reaches the target, adds the row and takes
// racing and control away from the car.
TEST_F(RaceVehicle, LapTimesAddUpAndTheTargetLapIsRecorded) {
  auto car = AddCar(true);
  IntoLap(*car, kWaypoints, 0);
  world.Seconds(40.5f);
  car->FinishLap();
  EXPECT_EQ(Rows(), 0);  // below the target: no result row
  // The count runs on over the whole race, so the second lap adds to it instead of setting it.
  car->totalWaypointPassed += kWaypoints;
  world.Seconds(38.25f);
  car->FinishLap();
  EXPECT_EQ(car->lap, 2);
  EXPECT_NEAR(car->totalTime, 78.75, 1e-3);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(RowTexts(0)[2], "1:18:750");
  EXPECT_FALSE(car->racing);
  EXPECT_FALSE(car->GetComponent<vehicle::CarController>()->canControl);
}

// A start takes effect only while the car heads for waypoint 0. At 4 the call leaves both the
// racing flag and the clock alone.
TEST_F(RaceVehicle, StartTime) {
  auto car = AddCar(false);
  car->currentWaypointIndex = 4;
  car->StartTime();
  EXPECT_FALSE(car->racing);
  EXPECT_EQ(car->currentLapBeginTime, 0);

  car->currentWaypointIndex = 0;
  // Moves time away from zero, so that a clock that was set differs from the initial value of 0.
  world.Frames(6);
  car->StartTime();
  EXPECT_TRUE(car->racing);
  EXPECT_NEAR(car->currentLapBeginTime, engine::Time::time(), 1e-6);
}

// With the target already reached, StartTime starts no new lap and tries to close one instead. The
// clock is not running, so that attempt is ignored and the lap stays at 2.
TEST_F(RaceVehicle, StartTimeAtTheLapTargetTriesToCloseALap) {
  auto car = AddCar(false);
  car->lap = 2;
  world->log().Clear();
  car->StartTime();
  EXPECT_EQ(world.LogLines().front(), "Lap = 2. TLap = 2");
  EXPECT_FALSE(car->racing);
  EXPECT_EQ(car->lap, 2);
}

// An AI name is one of the known prefixes followed by a single digit. Names are chosen per car, so
// the test looks at twenty of them.
TEST_F(RaceVehicle, AiNames) {
  const std::vector<std::string> prefixes(std::begin(game::kAiNamePrefixes), std::end(game::kAiNamePrefixes));
  for (int i = 0; i < 20; ++i) {
    auto ai = AddCar(false, true);
    const std::string& name = ai->RacerName;
    ASSERT_GE(name.size(), 2u);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name.back()))) << name;
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), name.substr(0, name.size() - 1)), prefixes.end()) << name;
    EXPECT_TRUE(ai->GetComponent<vehicle::CarController>()->isAIControlled);
  }
}

TEST_F(RaceVehicle, SpeedEffectOnlyOnTheRacingPlayer) {
  struct Case {
    bool ai, racing, shown;
  };
  const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    engine::Ref<engine::GameObject> effect;
    auto car = AddCar(!c.ai, c.ai);
    {
      engine::BuildScope build;
      effect = engine::CreateGameObject("SpeedFX", &car->transform());
    }
    car->speedEffect = effect;
    car->racing = c.racing;
    // All three cases run at the same high speed, so only the kind of car and its racing state can
    // decide.
    car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 40});  // 144 km/h
    world.Frames(2);
    EXPECT_EQ(effect->activeSelf(), c.shown) << c.ai << c.racing;
  }
}

TEST_F(RaceVehicle, StopCarStopsTheBody) {
  auto car = AddCar(false);
  auto rb = car->GetComponent<engine::Rigidbody>();
  // A car is frozen when it starts, so the body is released first and has real motion to stop.
  rb->SetKinematic(false);
  rb->SetVelocity({5, 0, 5});
  car->StopCar();
  EXPECT_EQ(rb->velocity(), (engine::Vec3{}));
}

}  // namespace
}  // namespace race_test
