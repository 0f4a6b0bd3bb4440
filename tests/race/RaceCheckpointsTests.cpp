/*
 * Moves cars through a trigger box on the start line and checks the outcome from the log, the
 * cars' own state and the calls a fake networked car receives. A car the line has not listed yet
 * gets its clock started by its first crossing; later crossings try to close a lap. Starting the
 * race at once lists the cars beforehand, so even their first crossing counts as a finish.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "race/OnlineRace.h"

namespace race_test {
namespace {

// A stand-in for the networked car, counting the calls the line makes.
class FakeNetworkedCar : public engine::Component, public game::NetworkedLapCar {
 public:
  int starts = 0, finishes = 0;
  void StartTime() override { ++starts; }
  void FinishLap() override { ++finishes; }
  void StopCar() override {}
  int CurrentWaypointIndex() const override { return 0; }
};

class RaceStartFinish : public RaceRig {
 protected:
  void SetUp() override {
    // The base builds the track, the manager and the log-bearing world that the line and AddCar
    // need.
    RaceRig::SetUp();
    engine::BuildScope build;
    auto go = engine::CreateGameObject("StartFinish");
    go->transform().SetPosition(kLine);
    auto box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Only 2 m deep along z, so it spans -301 to -299 and the 20 m offsets in Cross put a 4 m long
    // car well clear on both sides.
    box->size = {20, 4, 2};
    line = go->AddComponent<game::RaceCheckpoints>();
  }

  // Drives `car` through the line once; returns the lines logged meanwhile.
  std::vector<std::string> Cross(engine::GameObject& car) {
    car.transform().SetPosition(kLine + engine::Vec3{0, 0, -20});
    world.Frames(2);
    // Cleared after the approach, so lines from earlier crossings or from the move itself don't
    // count.
    world->log().Clear();
    car.transform().SetPosition(kLine);
    world.Frames(2);
    // Taken while the car is still inside the box; anything logged on the way out is not returned.
    auto lines = world.LogLines();
    car.transform().SetPosition(kLine + engine::Vec3{0, 0, 20});
    world.Frames(2);
    return lines;
  }

  static constexpr engine::Vec3 kLine{0, 0, -300};
  engine::Ref<game::RaceCheckpoints> line;
};

TEST_F(RaceStartFinish, FirstCrossingStartsTheClockThenLapsClose) {
  line->immidietStart = false;
  auto car = AddCar(false);
  EXPECT_EQ(Cross(car->gameObject()), (std::vector<std::string>{"Lap Started by Checkpoint", "Car passed"}));
  EXPECT_TRUE(car->racing);
  ASSERT_EQ(line->listedVehicles().size(), 1u);
  // The second crossing comes with 0 of 8 waypoints passed, so the lap is refused and the counts
  // are logged.
  EXPECT_EQ(Cross(car->gameObject()), (std::vector<std::string>{"Lap Finished by Checkpoint", "0 : 8",
                                                                "All checkpoints were not crossed", "Car passed"}));
  // Adds one full round of waypoints, which lets the third crossing close the lap. The refused one
  // did not count, so `lap` ends at 1.
  car->totalWaypointPassed += kWaypoints;
  EXPECT_EQ(Cross(car->gameObject()), (std::vector<std::string>{"Lap Finished by Checkpoint", "Car passed"}));
  EXPECT_EQ(car->lap, 1);
}

TEST_F(RaceStartFinish, ImmediateStartListsEveryCar) {
  auto a = AddCar(true);
  auto b = AddCar(false);
  world->log().Clear();
  line->StartGameImmidietly({a, b});
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Lap Started Immidetly"}));
  EXPECT_TRUE(a->racing);
  EXPECT_TRUE(b->racing);
  // The car is already listed by the immediate start, so its first crossing is taken as a finish
  // and not as a start.
  EXPECT_EQ(Cross(a->gameObject()).front(), "Lap Finished by Checkpoint");
}

TEST_F(RaceStartFinish, ImmediateStartOffDoesNothing) {
  line->immidietStart = false;
  auto a = AddCar(true);
  world->log().Clear();
  line->StartGameImmidietly({a});
  EXPECT_TRUE(world.LogLines().empty());
  EXPECT_TRUE(line->listedVehicles().empty());
  EXPECT_FALSE(a->racing);
}

TEST_F(RaceStartFinish, ColliderOnTheCarRootIsIgnored) {
  engine::Ref<engine::GameObject> car;
  {
    engine::BuildScope build;
    car = engine::CreateGameObject("RootColliderCar");
    // Kinematic, so gravity does not move the car between the positions Cross sets.
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    // Sits on the root itself, while AddCar puts it on a child; that is the one difference that
    // matters here.
    car->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
    car->AddComponent<game::Vehicle>();
  }
  world.Frames(1);
  EXPECT_TRUE(Cross(*car).empty());
  EXPECT_TRUE(line->listedVehicles().empty());
}

TEST_F(RaceStartFinish, NetworkedCarLogsOnlyItsLaps) {
  engine::Ref<engine::GameObject> car;
  engine::Ref<FakeNetworkedCar> networked;
  {
    engine::BuildScope build;
    car = engine::CreateGameObject("NetworkedCar");
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    // The collider is on a child, as in AddCar, so the line finds this car.
    engine::CreateGameObject("Body", &car->transform())->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
    networked = car->AddComponent<FakeNetworkedCar>();
  }
  world.Frames(1);
  // The start is silent for a networked car, so only the call counter shows that it happened.
  EXPECT_TRUE(Cross(*car).empty());
  EXPECT_EQ(networked->starts, 1);
  EXPECT_EQ(Cross(*car), (std::vector<std::string>{"Lap Finished by Checkpoint"}));
  EXPECT_EQ(networked->finishes, 1);
}

}  // namespace
}  // namespace race_test
