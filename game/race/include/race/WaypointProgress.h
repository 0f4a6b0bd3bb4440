#pragma once
#include "engine/Log.h"
#include "engine/Math.h"
#include "race/CarWaypointData.h"
#include "vehicle/WaypointsContainer.h"

namespace game {

// One progress step of a car at `position`, the same for single-player and online cars:
// the waypoint it heads for counts as reached, at most one per step, when the car is
// closer to it than its radius (a distance of exactly 0 does not count). The result holds
// the distance measured before the step.
CarWaypointData StepWaypoints(engine::Vec3 position, const vehicle::WaypointsContainer* track,
                              int& currentWaypointIndex, int& totalWaypointPassed, int lap, bool mine);

// The lap clock's start at the start/finish line, the same for both kinds of car: only at
// waypoint 0, and a car that has its laps already tries to close one instead.
template <class Car, class BeginLap>
void StartLapAtLine(Car& car, BeginLap beginLap) {
  if (car.currentWaypointIndex != 0) return;
  if (car.lap == car.totalLapCount) {
    engine::Debug::Log(engine::Format("Lap = {0}. TLap = {1}", car.lap, car.totalLapCount));
    car.FinishLap();
    return;
  }
  car.racing = true;
  beginLap();
}

}  // namespace game
