#pragma once
#include <vector>

#include "content/tracks/TrackData.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "vehicle/Waypoint.h"
#include "vehicle/WaypointsContainer.h"

namespace content::tracks {

// The scene objects of one track.
struct TrackObjects {
  engine::Ref<engine::GameObject> root;
  engine::Ref<vehicle::WaypointsContainer> container;
  std::vector<engine::Ref<vehicle::Waypoint>> fastWaypoints;  // straights and open bends
  std::vector<engine::Ref<vehicle::Waypoint>> slowWaypoints;  // tight corners
  std::vector<engine::Ref<engine::GameObject>> startSlots;    // grid order
  FinishLine finishLine;
};

// Creates the track under `parent`: the waypoint container with its waypoints, the start
// slots and the border walls (static boxes). The start/finish trigger is left to the scene.
TrackObjects BuildTrack(const TrackData& track, engine::Transform* parent = nullptr);

}  // namespace content::tracks
