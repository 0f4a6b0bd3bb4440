/*
 * Fills the waypoint list from the direct children, in child order, unless it already has entries.
 */
#include "vehicle/WaypointsContainer.h"

#include "engine/GameObject.h"

namespace vehicle {

void WaypointsContainer::Awake() {
  if (!waypoints.empty()) return;
  for (auto* child : transform().children())
    if (auto w = child->gameObject().GetComponent<Waypoint>()) waypoints.push_back(w);
}

}  // namespace vehicle
