#pragma once

namespace game {

// One car's progress in one frame, as the standings see it.
struct CarWaypointData {
  int carLap = 0;
  int waypointIndex = 0;
  int totalWaypoints = 0;
  float wayPointDistance = 0;
  bool isMine = false;
};

// Standings order of a and b, negative when a goes first: more waypoints reached, then
// nearer to the waypoint it was heading for. Laps take no part.
constexpr int CompareStandings(const CarWaypointData& a, const CarWaypointData& b) {
  if (a.totalWaypoints != b.totalWaypoints) return b.totalWaypoints > a.totalWaypoints ? 1 : -1;
  if (a.wayPointDistance < b.wayPointDistance) return -1;
  if (b.wayPointDistance < a.wayPointDistance) return 1;
  return 0;
}

}  // namespace game
