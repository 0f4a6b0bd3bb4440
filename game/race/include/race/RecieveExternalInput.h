#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"
#include "vehicle/TouchControl.h"

namespace game {

// Feeds the six on-screen controls into the car on its object every frame.
class RecieveExternalInput : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update; }
  engine::Ref<vehicle::TouchControl> throttle, handbrake, brake, steerRight, steerLeft, boost;

  const vehicle::CarInput& lastInput() const { return collectedInput; }

 protected:
  void Start() override;
  void Update() override;

 private:
  vehicle::CarInput collectedInput;
  engine::Ref<vehicle::CarController> car;
};

}  // namespace game
