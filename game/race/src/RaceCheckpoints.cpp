/*
 * Starts and finishes laps as cars enter the trigger, with one list per kind of car to tell a
 * first crossing from later ones. A car not yet listed gets StartTime and is added; a listed car
 * gets FinishLap. StartGameImmidietly can fill a list up front and start the clocks at once, so
 * the first crossing of those cars already counts as a finish.
 */
#include "race/RaceCheckpoints.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "race/Vehicle.h"

namespace game {

namespace {
template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const engine::Ref<T>& car) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& c) { return c.get() == car.get(); });
}
}  // namespace

void RaceCheckpoints::OnTriggerEnter(engine::Collider& other) {
  // Only a collider on a direct child of the car counts.
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  engine::GameObject& car = parent->gameObject();

  if (auto vehicle = car.GetComponent<Vehicle>()) {
    if (Listed(vehicles, vehicle)) {
      engine::Debug::Log("Lap Finished by Checkpoint");
      vehicle->FinishLap();
    } else {
      engine::Debug::Log("Lap Started by Checkpoint");
      vehicle->StartTime();
      vehicles.push_back(vehicle);
    }
    engine::Debug::Log("Car passed");
  }
  if (auto networked = car.GetComponent<NetworkedLapCar>()) {
    if (Listed(mvehicles, networked)) {
      engine::Debug::Log("Lap Finished by Checkpoint");
      networked->FinishLap();
    } else {
      networked->StartTime();
      mvehicles.push_back(networked);
    }
  }
}

void RaceCheckpoints::StartGameImmidietly(const std::vector<engine::Ref<Vehicle>>& cars) {
  if (!immidietStart) return;
  // Replaces the list instead of adding to it, so a car that crossed earlier stays listed only if
  // it is among the given ones.
  vehicles = cars;
  engine::Debug::Log("Lap Started Immidetly");
  for (const auto& car : cars)
    if (car) car->StartTime();
}

void RaceCheckpoints::StartGameImmidietly(const std::vector<engine::Ref<NetworkedLapCar>>& cars) {
  if (!immidietStart) return;
  mvehicles = cars;
  for (const auto& car : cars)
    if (car) car->StartTime();
}

}  // namespace game
