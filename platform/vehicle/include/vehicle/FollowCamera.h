#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "vehicle/CarController.h"

namespace vehicle {

// Chases its target from behind and above, easing toward the spot each frame.
class FollowCamera : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::LateUpdate; }
  engine::Ref<CarController> target;
  float distance = 7;    // m behind
  float height = 3;      // m above
  float followRate = 6;  // 1/s: how fast the camera closes in on its spot

  void SetTarget(engine::Ref<CarController> car) { target = std::move(car); }

 protected:
  void LateUpdate() override;
};

}  // namespace vehicle
