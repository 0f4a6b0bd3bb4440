#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Math.h"

namespace content::tracks {

// The four circuits, one per map; each is the asset "tracks/assets/<name>.json".
inline constexpr std::array<std::string_view, 4> kTrackNames{"City", "Snow", "Forest", "Desert"};

struct WaypointData {
  engine::Vec3 position;
  float radius = 0;       // m
  float targetSpeed = 0;  // km/h
  bool slow = false;      // in a corner tighter than the track's slow-corner radius
};

struct StartSlot {
  engine::Vec3 position;
  engine::Quat rotation;  // facing the driving direction
};

// The start/finish line across the track, midway between the last waypoint and waypoint 0.
// A trigger box of (width, any height, depth) at `center` with `rotation` covers it.
struct FinishLine {
  engine::Vec3 center;
  engine::Quat rotation;  // forward = driving direction
  float width = 0;
  float depth = 0;
  engine::Vec3 left, right;
};

// One straight section of a border wall: a box of (thickness, any height, length).
struct WallData {
  engine::Vec3 center;
  engine::Quat rotation;  // forward along the wall
  float length = 0;
  float thickness = 0;
};

struct TrackData {
  std::string name;
  float width = 0;                       // m between the walls
  std::vector<engine::Vec3> centreline;  // closed and dense, starting on the line
  std::vector<WaypointData> waypoints;   // in driving order
  std::vector<StartSlot> startSlots;     // grid order: pole first
  FinishLine finishLine;
  std::vector<WallData> walls;
};

// A track from its asset text: a closed spline through "controlPoints" ([x, z] pairs in
// metres, the first on the start/finish line), with waypoints every "waypointSpacing"
// metres of "waypointRadius", target speeds "fastSpeed" or "slowSpeed" (km/h) by
// "slowCornerRadius", "gridSlots" start slots and walls "width" apart. Throws
// std::runtime_error saying what is wrong: a missing, mistyped or out-of-range field,
// waypoints closer than twice their radius, or a grid longer than half the course.
TrackData MakeTrack(const engine::Json& asset);

// Reads and makes "tracks/assets/<name>.json"; throws std::runtime_error naming the asset.
TrackData LoadTrack(std::string_view name);

}  // namespace content::tracks
