/*
 * Tracks the waypoint progress, lap count and lap times of one networked car. SetUp registers the
 * car with MultiplayerRaceManagement, which polls DeterminePositionAndDistance for the standings
 * and calls EndRace when the last lap is done. FinishLap closes a lap and opens the next through
 * BeginLap.
 */
#include "multiplayer/MultiVehicle.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "net/NetworkRunner.h"
#include "race/SceneInitializer.h"
#include "race/WaypointProgress.h"

namespace game {

namespace {
double GameTime() { return static_cast<double>(engine::Time::time()); }
}  // namespace

void MultiVehicle::Awake() {
  if (!waypointsContainer) waypointsContainer = engine::FindObjectOfType<vehicle::WaypointsContainer>();
}

void MultiVehicle::Spawned() {
  // The owner writes its own id; AddMultiVehicle refuses a player's car whose id differs from its
  // state authority.
  if (HasStateAuthority()) playerID = Runner()->LocalPlayer().PlayerId();
  carController = GetComponent<vehicle::CarController>();
}

void MultiVehicle::SetUp(bool _isAI) {
  isAI = _isAI;
  engine::Debug::Log("I am here and I am AI - " + engine::Str(isAI));
  if (const auto manager = MultiplayerRaceManagement::instance.Get())
    manager->AddMultiVehicle(*this, playerID, isAI);
  else
    engine::Debug::LogError("A networked car was spawned without a race manager");
  if (HasInputAuthority()) {
    const auto initializer = SceneInitializer::Instance.Get();
    if (initializer && initializer->gameData) playerName = net::NetworkString<16>(initializer->gameData->PlayerName);
  }
}

CarWaypointData MultiVehicle::DeterminePositionAndDistance() {
  return StepWaypoints(transform().position(), waypointsContainer.get(), currentWaypointIndex, totalWaypointPassed, lap,
                       myCar);
}

void MultiVehicle::StartTime() {
  StartLapAtLine(*this, [this] { BeginLap(); });
}

void MultiVehicle::BeginLap() {
  currentLapBeginTime = GameTime();
  // Remembered so that FinishLap can count the waypoints of this lap alone.
  lapStartWaypoints_ = totalWaypointPassed;
}

// As for a single-player car, a lap needs a running clock and all but one of the waypoints
// within this lap: crossing the line back and forth must not count laps.
void MultiVehicle::FinishLap() {
  if (!racing || !IsSpawned()) return;
  const int n = waypointsContainer ? waypointsContainer->Count() : 0;
  // With 10 waypoints and a lap begun at a total of 20, the total must reach 29.
  if (totalWaypointPassed - lapStartWaypoints_ < n - 1) return;
  if (currentWaypointIndex != 0) return;
  lapEndTime = GameTime();
  // Raised before the manager is called, because SetMyStopTime compares the lap count with maxLap.
  ++lap;
  totalLapTime = totalLapTime + (lapEndTime - currentLapBeginTime);
  if (const auto manager = MultiplayerRaceManagement::instance.Get())
    manager->SetMyStopTime(*this, totalLapTime, totalLapTime);
  BeginLap();
}

void MultiVehicle::EndRace() {
  racing = false;
  if (auto controller = GetComponent<vehicle::CarController>()) controller->canControl = false;
}

void MultiVehicle::StopCar() {
  if (auto rb = GetComponent<engine::Rigidbody>()) rb->SetVelocity({});
}

void MultiVehicle::Update() {
  if (!speedEffect) return;
  const bool on = myCar && racing && carController && carController->speed() >= speedForFX;
  // Switches the effect only when its state differs from the wanted one, not on every frame.
  if (speedEffect->activeSelf() != on) speedEffect->SetActive(on);
}

}  // namespace game
