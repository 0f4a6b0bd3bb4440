/*
 * Advances a car by at most one waypoint per call and returns its progress as a snapshot.
 */
#include "race/WaypointProgress.h"

namespace game {

CarWaypointData StepWaypoints(engine::Vec3 position, const vehicle::WaypointsContainer* track,
                              int& currentWaypointIndex, int& totalWaypointPassed, int lap, bool mine) {
  float d = 0;
  const int n = track ? track->Count() : 0;
  if (n > 0 && currentWaypointIndex >= 0 && currentWaypointIndex < n) {
    const vehicle::Waypoint& w = track->At(currentWaypointIndex);
    d = engine::Vec3::Distance(position, w.position());
    if (d > 0 && d < w.radius) {
      ++currentWaypointIndex;
      ++totalWaypointPassed;
      // With 4 waypoints the index goes from 3 to 0, while totalWaypointPassed keeps growing.
      if (currentWaypointIndex == n) currentWaypointIndex = 0;
    }
  }
  // After a pass, d is still the distance to the waypoint just reached.
  return {lap, currentWaypointIndex, totalWaypointPassed, d, mine};
}

}  // namespace game
