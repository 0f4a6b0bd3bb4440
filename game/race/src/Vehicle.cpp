/*
 * Runs one car's part in a race: setup as AI or player, speed effect, waypoint progress and lap
 * timing. Start names the racer and registers it with RaceManagement. DeterminePositionAndDistance
 * moves the waypoint counters forward and FinishLap judges the lap by them, so those calls must
 * keep coming during the race. BeginLap stores the time and waypoint count against which the next
 * FinishLap measures.
 */
#include "race/Vehicle.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "race/RaceManagement.h"
#include "race/SceneInitializer.h"
#include "race/WaypointProgress.h"
#include "vehicle/AIDriver.h"

namespace game {

namespace {
double GameTime() { return static_cast<double>(engine::Time::time()); }
// Skips null references and objects already in the wanted state, so Update can call it every frame
// without repeated SetActive calls.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void Vehicle::Awake() {
  if (!waypointsContainer) waypointsContainer = engine::FindObjectOfType<vehicle::WaypointsContainer>();
}

void Vehicle::Start() {
  carController = GetComponent<vehicle::CarController>();
  Show(speedEffect, false);
  if (isAI) {
    if (carController) carController->isAIControlled = true;
    gameObject().AddComponent<vehicle::AIDriver>();
    Show(red, true);
    Show(green, false);
    // The upper bounds are exclusive: the index runs 0 to 6 and the appended number 0 to 9, so the
    // prefix table needs at least seven entries.
    const int prefix = engine::Random::Range(0, 7);
    RacerName += kAiNamePrefixes[prefix] + std::to_string(engine::Random::Range(0, 10));
  } else {
    Show(red, false);
    Show(green, true);
    const auto initializer = SceneInitializer::Instance.Get();
    if (initializer && initializer->gameData) RacerName = initializer->gameData->PlayerName;
  }
  if (auto rb = GetComponent<engine::Rigidbody>()) rb->SetKinematic(true);
  if (RaceManagement::instance) RaceManagement::instance->AddVehicle(*this);
}

void Vehicle::Update() {
  const bool fast = carController && carController->speed() >= speedForFX;
  Show(speedEffect, racing && !isAI && fast);
}

CarWaypointData Vehicle::DeterminePositionAndDistance() {
  return StepWaypoints(transform().position(), waypointsContainer.get(), currentWaypointIndex, totalWaypointPassed, lap,
                       myCar);
}

void Vehicle::StartTime() {
  StartLapAtLine(*this, [this] { BeginLap(); });
}

void Vehicle::BeginLap() {
  currentLapBeginTime = GameTime();
  lapStartWaypoints = totalWaypointPassed;
}

// A lap needs a running clock and (all but one of) the waypoints within this lap, so
// crossing the line backwards, a second collider or a reset behind the line close nothing.
void Vehicle::FinishLap() {
  if (!racing) return;
  const int n = waypointsContainer ? waypointsContainer->Count() : 0;
  // With 10 waypoints, 8 passed this lap are refused and 9 get through to the index check.
  if (waypointsThisLap() < n - 1) {
    engine::Debug::Log(engine::Format("{0} : {1}", waypointsThisLap(), n));
    engine::Debug::LogWarning("All checkpoints were not crossed");
    return;
  }
  // After enough passes, index 0 means StepWaypoints has wrapped past the last waypoint.
  if (currentWaypointIndex != 0) return;
  const double t = GameTime();
  ++lap;
  // A lap begun at 12.0 and closed at 75.5 adds 63.5 seconds.
  totalTime += t - currentLapBeginTime;
  if (RaceManagement::instance) RaceManagement::instance->SetMyStopTime(*this, t);
  // The race manager may have ended the race; the next lap still begins at once.
  BeginLap();
}

void Vehicle::EndRace() {
  racing = false;
  if (carController) carController->canControl = false;
}

void Vehicle::StopCar() {
  if (auto rb = GetComponent<engine::Rigidbody>()) rb->SetVelocity({});
}

}  // namespace game
