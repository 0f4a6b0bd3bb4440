#include "vehicle/WaypointsContainer.h"

#include "engine/GameObject.h"

namespace vehicle {

int WaypointsContainer::Wrap(int index) const {
  const int n = Count();
  if (n == 0) return 0;
  const int m = index % n;
  return m < 0 ? m + n : m;
}

void WaypointsContainer::Awake() {
  if (!waypoints.empty()) return;
  for (auto* child : transform().children())
    if (auto w = child->gameObject().GetComponent<Waypoint>()) waypoints.push_back(w);
}

}  // namespace vehicle
