/*
 * Keeps the single-player standings and hands out places and rewards. Cars register through
 * AddVehicle; Update then moves each one's progress by one step, sorts the results and derives the
 * local car's place, which goes to the HUD from StartRace until that car finishes. SetMyStopTime
 * ends a car's race, and the order of those calls decides the final places. The vehicles,
 * progress_ and present_ lists share one index, and standingOrder_ holds such indices.
 */
#include "race/RaceManagement.h"

#include <algorithm>
#include <numeric>

#include "core/GameManager.h"
#include "engine/Physics.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "race/Vehicle.h"

namespace game {

void RaceManagement::Awake() { instance.Set(engine::RefTo(*this)); }

void RaceManagement::Start() {
  raceui = RaceUI::instance.Get();
  if (const auto initializer = SceneInitializer::Instance.Get()) gameData = initializer->gameData;
}

void RaceManagement::AddVehicle(Vehicle& newVehicle) {
  vehicles.push_back(engine::RefTo(newVehicle));
  // The lap target is copied at this moment, so a later change of maxLap does not reach cars that
  // are already registered.
  newVehicle.totalLapCount = maxLap;
  if (newVehicle.myCar) myCar = engine::RefTo(newVehicle);
}

void RaceManagement::Update() {
  const size_t n = vehicles.size();
  progress_.resize(n);
  present_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    present_[i] = static_cast<bool>(vehicles[i]);
    if (present_[i]) progress_[i] = vehicles[i]->DeterminePositionAndDistance();
  }
  SortStandings();
  // Places count from 1; 0 remains when no present car is the local one.
  myPos = 0;
  for (size_t i = 0; i < carWaypoints.size(); ++i)
    if (carWaypoints[i].isMine) {
      myPos = static_cast<int>(i) + 1;
      break;
    }
  if (visualize && myCar) Refresh(myCar->lap);
}

// Standings change little between frames: last frame's order, insertion-sorted, is nearly
// always in order already. Cars that are gone go last and are left out.
void RaceManagement::SortStandings() {
  const size_t n = vehicles.size();
  if (standingOrder_.size() != n) {
    standingOrder_.resize(n);
    std::iota(standingOrder_.begin(), standingOrder_.end(), size_t{0});
  }
  // A strict order: cars that compare equal, or are both gone, do not move past each other, so
  // ties keep last frame's order and do not swap back and forth.
  const auto before = [&](size_t a, size_t b) {
    if (present_[a] != present_[b]) return static_cast<bool>(present_[a]);
    return present_[a] && CompareStandings(progress_[a], progress_[b]) < 0;
  };
  for (size_t i = 1; i < n; ++i) {
    const size_t car = standingOrder_[i];
    size_t j = i;
    for (; j > 0 && before(car, standingOrder_[j - 1]); --j) standingOrder_[j] = standingOrder_[j - 1];
    standingOrder_[j] = car;
  }
  carWaypoints.clear();
  for (const size_t car : standingOrder_)
    if (present_[car]) carWaypoints.push_back(progress_[car]);
}

// Without a local car (no start slot or no selected entry) there is nothing to show.
void RaceManagement::Refresh(int lap) {
  if (!myCar || !raceui) return;
  raceui->VisualizeData(myCar->currentLapBeginTime, maxLap, lap, static_cast<int>(vehicles.size()), myPos);
}

void RaceManagement::StartRace() {
  visualize = true;
  for (const auto& car : vehicles)
    if (car)
      if (auto rb = car->GetComponent<engine::Rigidbody>()) rb->SetKinematic(false);
}

std::int64_t RaceManagement::RewardForPlace(int finishedBefore, const GameData& data) {
  switch (finishedBefore) {
    case 0: return data.spChampion;
    case 1: return data.spRunnerup;
    case 2: return data.spThird;
    default: return 0;
  }
}

void RaceManagement::SetMyStopTime(Vehicle& car, double /*time*/) {
  for (size_t i = 0; i < vehicles.size(); ++i) {
    // Only a registered car whose lap equals maxLap is placed; for others the call does nothing.
    if (vehicles[i].get() != &car || car.lap != maxLap) continue;
    car.EndRace();
    // A last HUD update with the full lap count, since clearing visualize below ends the ones made
    // by Update.
    if (car.myCar) Refresh(myCar ? myCar->totalLapCount : maxLap);
    // With position at 0 the car earns spChampion and is listed as 1; the next one earns
    // spRunnerup and is listed as 2.
    const int p = position++;
    const std::int64_t reward = gameData ? RewardForPlace(p, *gameData) : 0;
    if (raceui) raceui->AddRaceEndData(p + 1, car.RacerName, car.totalTime, reward);
    if (car.myCar) {
      visualize = false;
      if (raceui) raceui->ShowEndPanel();
      if (GameManager::Instance) GameManager::Instance->AddCoin(reward);
    }
  }
}

}  // namespace game
