/*
 * Tests the AI driver by letting it drive real cars on the game's tracks and on tiny hand-made
 * ones. Progress and LineWatch follow each car from its position alone, apart from the driver's
 * own idea of where it is, and the tests compare the two every frame. SetUpRace must come first;
 * Frame then steps the world and checks the lap rule, and RunLaps repeats it until the laps are
 * done or time runs out. Tests that step the world directly leave the progress counts standing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CarRig.h"
#include "content/tracks/TrackBuilder.h"
#include "content/tracks/TrackData.h"
#include "support/TestWorld.h"

namespace {

using content::tracks::BuildTrack;
using content::tracks::LoadTrack;
using content::tracks::TrackData;
using content::tracks::TrackObjects;
using engine::Vec3;
using vehicle_rig::Car;
using vehicle_rig::MakeAI;
using vehicle_rig::MakeCar;

// The race's progress test, once per frame: the waypoint heading for counts when
// 0 < distance < radius; at most one per frame.
struct Progress {
  // index wraps around at the end of a lap while reached keeps growing, so with n waypoints index
  // is reached modulo n.
  int index = 0;
  int reached = 0;
  void Sample(const vehicle::WaypointsContainer& c, Vec3 position) {
    const vehicle::Waypoint& w = c.At(index);
    const float d = Vec3::Distance(position, w.position());
    if (d > 0 && d < w.radius) {
      ++reached;
      // One step per call even if the next waypoint is at the same spot, so coincident waypoints
      // are counted on successive frames.
      index = c.Wrap(index + 1);
    }
  }
};

// Crossings of the start/finish line in the driving direction.
struct LineWatch {
  content::tracks::FinishLine line;
  // Starts as if behind the line, so the first time the car is seen beyond it counts as the start
  // crossing.
  float side = -1;
  bool Crossed(Vec3 p) {
    const Vec3 rel = p - line.center;
    const float now = Vec3::Dot(rel, line.rotation * Vec3::Forward());
    const bool on = std::abs(Vec3::Dot(rel, line.rotation * Vec3::Right())) < line.width / 2;
    const bool crossed = side < 0 && now >= 0 && on;
    // Kept up to date even when the car is beside the line. Passing it off the road therefore
    // cannot count later, when the car comes back between the ends.
    side = now;
    return crossed;
  }
};

struct Racer {
  Car car;
  // Empty until SetUpRace has run its first frame.
  engine::Ref<vehicle::AIDriver> ai;
  Progress progress;
  LineWatch line;
  int crossings = 0;
};

class VehicleAI : public ::testing::Test {
 protected:
  // The track and AI cars on its first slots, released after one frame as at "Begin".
  void SetUpRace(std::string_view trackName, int cars) {
    track = LoadTrack(trackName);
    objects = BuildTrack(track);
    for (int i = 0; i < cars; ++i) {
      // Not bounds-checked, so cars must not exceed the track's number of start slots.
      const auto& slot = track.startSlots[static_cast<size_t>(i)];
      racers.push_back(
          {MakeCar(slot.position, slot.rotation, "Car" + std::to_string(i)), {}, {}, {track.finishLine}, 0});
    }
    world.Frames(1);
    for (auto& r : racers) r.ai = MakeAI(r.car);
  }

  // One frame, then every car's progress and line crossings; checks the lap rule at each
  // crossing after the start: every waypoint of the lap reached, heading for waypoint 0.
  void Frame() {
    world.Frames(1);
    const int n = objects.container->Count();
    for (auto& r : racers) {
      r.progress.Sample(*objects.container, r.car.position());
      const int ai = r.ai->currentWaypoint;
      // The driver may lag one waypoint behind the race count but never lead it: with a race index
      // of 5, a target of 4 or 5 passes and 6 fails. ASSERT only leaves this function, so callers
      // have to check for a fatal failure themselves.
      ASSERT_TRUE(ai == r.progress.index || objects.container->Wrap(ai + 1) == r.progress.index)
          << "driver target " << ai << " race index " << r.progress.index;
      if (r.line.Crossed(r.car.position())) {
        ++r.crossings;
        // The grid lies behind the line, so the first crossing is the start and closes no lap. At
        // the second, (2 - 1) * n waypoints must have been reached.
        if (r.crossings > 1) {
          ASSERT_EQ(r.progress.reached, (r.crossings - 1) * n) << "lap " << r.crossings - 1;
          ASSERT_EQ(r.progress.index, 0);
        }
      }
    }
  }

  // Runs until every car has closed `laps` laps (start crossing + one per lap).
  void RunLaps(int laps, int maxSeconds) {
    // Counts 60 frames to the second.
    const int limit = maxSeconds * 60;
    for (int frame = 0; frame < limit; ++frame) {
      ASSERT_NO_FATAL_FAILURE(Frame());
      // The start crossing comes on top, so 3 laps take 4 crossings. Cars that are done drive on,
      // still checked, until the last one is.
      if (std::all_of(racers.begin(), racers.end(), [&](const Racer& r) { return r.crossings > laps; })) return;
    }
    // Reached only when time has run out. Lists every car, including those that finished.
    for (const auto& r : racers)
      ADD_FAILURE() << r.car.object->name() << " reached " << r.progress.reached << " waypoints, crossed the line "
                    << r.crossings << " times";
  }

  support::TestWorld world;
  TrackData track;
  TrackObjects objects;
  std::vector<Racer> racers;
};

class VehicleAILaps : public VehicleAI, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(VehicleAILaps, OneCarDrivesThreeLapsReachingEveryWaypointInOrder) {
  SetUpRace(GetParam(), 1);
  ASSERT_NO_FATAL_FAILURE(RunLaps(3, 360));
  // Exact, because RunLaps returns in the very frame of the last crossing, before another waypoint
  // can be counted.
  EXPECT_EQ(racers[0].progress.reached, 3 * objects.container->Count());
}

TEST_P(VehicleAILaps, FullFieldDrivesTwoLaps) {
  SetUpRace(GetParam(), 8);
  ASSERT_NO_FATAL_FAILURE(RunLaps(2, 360));
}

// The track name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tracks, VehicleAILaps, ::testing::ValuesIn(content::tracks::kTrackNames),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

TEST_F(VehicleAI, HoldsTheWaypointsTargetSpeed) {
  SetUpRace("Desert", 1);
  for (const auto& w : objects.container->waypoints) w->targetSpeed = 60;
  float fastest = 0;
  for (int i = 0; i < 30 * 60; ++i) {
    ASSERT_NO_FATAL_FAILURE(Frame());
    fastest = std::max(fastest, racers[0].car.controller->speed());
  }
  // The lower bound shows that the car really gets up to speed, and the upper one allows 5 percent
  // over, up to 63.
  EXPECT_GT(fastest, 50.0f);
  EXPECT_LT(fastest, 60 * 1.05f);
  EXPECT_GT(racers[0].progress.reached, 10);
}

// A driver given speeds of its own holds them, whatever the waypoints say; a list that does
// not fit the track is ignored.
TEST_F(VehicleAI, HoldsItsOwnTargetSpeedsOverTheWaypoints) {
  SetUpRace("Desert", 1);
  auto& ai = *racers[0].ai;
  // One speed for each waypoint: the list counts only if its length matches the container's.
  ai.targetSpeeds.assign(static_cast<size_t>(objects.container->Count()), 60);
  const auto fastestIn = [&](int seconds) {
    float fastest = 0;
    for (int i = 0; i < seconds * 60; ++i) {
      // ASSERT macros need a function that returns void, and this lambda returns a float, so it
      // looks for a failure by hand.
      if (::testing::Test::HasFatalFailure()) break;
      Frame();
      fastest = std::max(fastest, racers[0].car.controller->speed());
    }
    return fastest;
  };
  const float own = fastestIn(30);
  EXPECT_GT(own, 50.0f);
  EXPECT_LT(own, 60 * 1.05f);
  // One entry short, the list no longer fits, and the driver must drop it in mid-drive. Passing 90
  // is possible only with the waypoints' own speeds.
  ai.targetSpeeds.pop_back();
  EXPECT_GT(fastestIn(30), 90.0f) << "back on the waypoints' speeds";
}

TEST_F(VehicleAI, BrakesInTimeForATargetLoweredAheadWhileDriving) {
  SetUpRace("City", 1);
  for (int i = 0; i < 12 * 60; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
  const auto& container = *objects.container;
  // Four ahead of the current one leaves room to brake, and lowering it now shows that the driver
  // reads target speeds as it goes.
  const int slow = container.Wrap(racers[0].progress.index + 4);
  container.At(slow).targetSpeed = 40;
  float arrival = -1;
  for (int i = 0; i < 30 * 60 && arrival < 0; ++i) {
    ASSERT_NO_FATAL_FAILURE(Frame());
    // The index moves past the slowed waypoint in the frame it is counted, so this is the speed on
    // entering its radius. arrival stays -1 if that never happens.
    if (racers[0].progress.index == container.Wrap(slow + 1)) arrival = racers[0].car.controller->speed();
  }
  ASSERT_GE(arrival, 0) << "never reached the slowed waypoint";
  // Reached at the edge of its radius, still braking for its centre.
  EXPECT_LT(arrival, 40 * 1.3f) << "km/h on reaching it";
}

// The aim points are kept per lane: a lane changed mid-race is steered for at once.
TEST_F(VehicleAI, SteersForALaneChangedWhileDriving) {
  SetUpRace("City", 1);
  for (int i = 0; i < 10 * 60; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
  auto& ai = *racers[0].ai;
  const auto steerWithLane = [&](float offset) {
    // Only one frame passes between the two offsets, so the car has hardly moved and the
    // difference in steering comes from the lane.
    ai.laneOffset = offset;
    Frame();
    return racers[0].car.controller->ownInput().steerInput;
  };
  const float right = steerWithLane(8);
  const float left = steerWithLane(-8);
  EXPECT_GT(right - left, 0.1f) << "right " << right << ", left " << left;
}

TEST_F(VehicleAI, DoesNothingWhileControlIsOff) {
  SetUpRace("City", 1);
  Car& car = racers[0].car;
  car.controller->canControl = false;
  const Vec3 start = car.position();
  world.Seconds(5);
  EXPECT_EQ(car.controller->ownInput(), vehicle::CarInput{});
  EXPECT_FLOAT_EQ(car.controller->speed(), 0.0f);
  EXPECT_EQ(car.position(), start);

  // The same driver has to take over again by itself, without being set up anew.
  car.controller->canControl = true;
  world.Seconds(2);
  EXPECT_GT(car.controller->speed(), 20.0f);
}

TEST_F(VehicleAI, FindsTheScenesWaypointContainer) {
  SetUpRace("Snow", 1);
  // MakeAI was given only the car, so the driver must have found the container itself.
  EXPECT_EQ(racers[0].ai->waypointsContainer, objects.container);
}

TEST_F(VehicleAI, LetsGoOfTheCarWhenTheTrackGoes) {
  SetUpRace("City", 1);
  Car& car = racers[0].car;
  world.Seconds(3);
  // Makes sure there was input to let go of, or the check for none below would prove nothing.
  ASSERT_GT(car.controller->ownInput().throttleInput, 0.0f);
  // A single waypoint makes no track, so the driver must clear its input and not hold the last
  // one.
  objects.container->waypoints.resize(1);
  world.Frames(1);
  EXPECT_EQ(car.controller->ownInput(), vehicle::CarInput{});
  const float before = car.controller->speed();
  world.Seconds(1);
  EXPECT_LT(car.controller->speed(), before);  // coasting, not driving blind

  engine::Destroy(*objects.container);
  // Input is put in by hand to show that the driver clears it even with the container gone. The
  // first frame carries out the destroy, the second runs without it.
  car.controller->SetInput({1, 0, 0, 0, 0, 0});
  world.Frames(2);
  EXPECT_EQ(car.controller->ownInput(), vehicle::CarInput{});
}

// Hand-made containers at the edges of what a track can be. The driver must never move on
// from a waypoint that the race's per-frame test has not counted, nor break down.
struct SmallTrack {
  const char* name;
  std::vector<Vec3> points;
  // Whether the driver is expected to lap this track or to leave the car standing.
  bool drives;
};
// GoogleTest finds this by its name and prints the case's name in place of raw bytes.
void PrintTo(const SmallTrack& c, std::ostream* os) { *os << c.name; }

class VehicleAISmallTrack : public ::testing::TestWithParam<SmallTrack> {};

TEST_P(VehicleAISmallTrack, NeverOutrunsTheRaceCount) {
  support::TestWorld world;
  engine::Ref<vehicle::WaypointsContainer> container;
  {
    // The inner block ends the build scope before the car is made and the first frame runs.
    engine::BuildScope build;
    auto root = engine::CreateGameObject("Waypoints");
    container = root->AddComponent<vehicle::WaypointsContainer>();
    for (const Vec3& p : GetParam().points) {
      auto go = engine::CreateGameObject("Waypoint", &root->transform());
      go->transform().SetPosition(p);
      container->waypoints.push_back(go->AddComponent<vehicle::Waypoint>());
    }
  }
  Car car = MakeCar({-20, 0, -20});
  world.Frames(1);
  auto ai = MakeAI(car);
  Progress race;
  int driverMoves = 0;
  for (int frame = 0; frame < 90 * 60; ++frame) {
    // Read before the frame, so that a change of target during it can be noticed.
    const int target = ai->currentWaypoint;
    world.Frames(1);
    // An empty container has no waypoint 0 to measure against.
    if (container->Count() > 0) race.Sample(*container, car.position());
    if (ai->currentWaypoint != target) ++driverMoves;
    // The race is sampled first, so a waypoint that both count in the same frame is no lead for
    // the driver.
    ASSERT_LE(driverMoves, race.reached) << "frame " << frame;
    ASSERT_TRUE(std::isfinite(car.position().x) && std::isfinite(car.position().z)) << "frame " << frame;
  }
  if (GetParam().drives)
    EXPECT_GE(race.reached, 2 * container->Count());
  else
    EXPECT_LT(Vec3::Distance(car.position(), {-20, 0, -20}), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleAISmallTrack,
    ::testing::Values(SmallTrack{"Empty", {}, false}, SmallTrack{"One", {{0, 0, 60}}, false},
                      SmallTrack{"Two", {{0, 0, 60}, {0, 0, -60}}, true},
                      SmallTrack{
                          "Coincident", {{0, 0, 60}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}, {60, 0, 0}, {0, 0, 0}}, true},
                      SmallTrack{"AllInOnePlace", {{0, 0, 60}, {0, 0, 60}, {0, 0, 60}}, true}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
