#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "vehicle/Waypoint.h"

namespace vehicle {

// The ordered waypoints of a closed track. Editor-set; left empty, it takes the waypoints
// of its children in order when created.
class WaypointsContainer : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  std::vector<engine::Ref<Waypoint>> waypoints;

  int Count() const { return static_cast<int>(waypoints.size()); }
  // Index wrapped onto the closed track. Inline, with the usual in-range index first: the
  // AI drivers and the race progress wrap indices many times a step.
  int Wrap(int index) const {
    const int n = Count();
    if (index >= 0 && index < n) return index;
    if (n == 0) return 0;
    const int m = index % n;
    return m < 0 ? m + n : m;
  }
  Waypoint& At(int index) const { return *waypoints.at(static_cast<size_t>(Wrap(index))); }

 protected:
  void Awake() override;
};

}  // namespace vehicle
