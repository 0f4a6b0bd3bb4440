/*
 * Eases the camera toward a spot behind its target after the frame's updates, then turns it to
 * face the car.
 */
#include "vehicle/FollowCamera.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Transform.h"

namespace vehicle {

void FollowCamera::LateUpdate() {
  if (!target) return;
  const engine::Transform& car = target->transform();
  const engine::Vec3 spot = car.position() - car.forward() * distance + engine::Vec3::Up() * height;
  // Exponential easing closes the same share of the gap per second at any frame rate.
  const float blend = 1 - std::exp(-followRate * engine::Time::deltaTime());
  const engine::Vec3 now = transform().position();
  const engine::Vec3 next = now + (spot - now) * blend;
  transform().SetPositionAndRotation(next, engine::Quat::LookRotation(car.position() - next));
}

}  // namespace vehicle
