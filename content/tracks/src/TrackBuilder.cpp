/*
 * Turns plain track data into scene objects grouped under one root. The data is taken as already
 * checked and in driving or grid order, and that order is kept in the names and in the returned
 * lists. The returned references let the scene wire up racers without searching by name.
 */
#include "content/tracks/TrackBuilder.h"

#include <string>

#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace content::tracks {

namespace {

constexpr engine::Color kAsphalt{0.3f, 0.3f, 0.32f, 1};

engine::Ref<engine::GameObject> Child(const std::string& name, engine::Transform& parent) {
  return engine::CreateGameObject(name, &parent);
}

}  // namespace

// A null parent is passed on for the root alone; the other objects hang below the root.
TrackObjects BuildTrack(const TrackData& track, engine::Transform* parent) {
  // Fields are set before the components come to life, whether or not the caller builds.
  engine::BuildScope build;
  TrackObjects out;
  out.root = engine::CreateGameObject("Track_" + track.name, parent);
  out.finishLine = track.finishLine;

  auto waypoints = Child("Waypoints", out.root->transform());
  out.container = waypoints->AddComponent<vehicle::WaypointsContainer>();
  for (size_t i = 0; i < track.waypoints.size(); ++i) {
    const WaypointData& data = track.waypoints[i];
    auto go = Child("Waypoint" + std::to_string(i), waypoints->transform());
    go->transform().SetPosition(data.position);
    auto w = go->AddComponent<vehicle::Waypoint>();
    w->radius = data.radius;
    w->targetSpeed = data.targetSpeed;
    // The container holds the full driving order, while the fast and slow lists split the same
    // waypoints between them, so each waypoint is in the container and in one of the two.
    out.container->waypoints.push_back(w);
    (data.slow ? out.slowWaypoints : out.fastWaypoints).push_back(w);
  }

  auto slots = Child("StartSlots", out.root->transform());
  for (size_t i = 0; i < track.startSlots.size(); ++i) {
    auto go = Child("StartPos" + std::to_string(i), slots->transform());
    go->transform().SetPositionAndRotation(track.startSlots[i].position, track.startSlots[i].rotation);
    out.startSlots.push_back(go);
  }

  // The drivable surface between the walls, for the window to draw.
  auto surface = Child("Surface", out.root->transform())->AddComponent<engine::LineRenderer>();
  // The centreline does not repeat its first point at the end, so the loop flag is what draws the
  // closing stretch.
  surface->positions = track.centreline;
  surface->width = track.width;
  surface->loop = true;
  surface->sharedMaterial = std::make_shared<engine::Material>(engine::Material{"Asphalt", kAsphalt});

  auto walls = Child("Walls", out.root->transform());
  for (size_t i = 0; i < track.walls.size(); ++i) {
    const WallData& data = track.walls[i];
    auto go = Child("Wall" + std::to_string(i), walls->transform());
    go->transform().SetPositionAndRotation(data.center, data.rotation);
    // The box's z side is the wall's length because the rotation points forward along the wall.
    go->AddComponent<engine::BoxCollider>()->size = {data.thickness, 2, data.length};
  }
  return out;
}

}  // namespace content::tracks
