#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace vehicle {

// One point of a track. Its object's position is the point.
class Waypoint : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  float radius = 8;         // m: a car closer than this has reached it
  float targetSpeed = 150;  // km/h: the AI driver holds at most this while heading here

  engine::Vec3 position() const { return transform().position(); }
};

}  // namespace vehicle
