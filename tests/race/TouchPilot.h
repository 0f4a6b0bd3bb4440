#pragma once
// Drives the local car the way a player would: through its on-screen controls.
#include "engine/Engine.h"
#include "race/SceneInitializer.h"
#include "vehicle/CarController.h"

namespace game::testing {

// Plays the local car through its on-screen controls: an AI driver on the car computes the
// inputs, and this presses the touch controls with them every frame.
class TouchPilot : public engine::Component {
 public:
  engine::Ref<game::SceneInitializer> scene;
  // Before the input component reads the controls, after the driver has chosen.
  int ExecutionOrder() const override { return -5; }

 protected:
  void Update() override {
    auto car = GetComponent<vehicle::CarController>();
    if (!car || !scene) return;
    const vehicle::CarInput& in = car->ownInput();
    scene->throttle->SetValue(in.throttleInput);
    scene->brake->SetValue(in.brakeInput);
    scene->handbrake->SetValue(in.handbrakeInput);
    scene->boost->SetValue(in.boostInput);
    scene->steerRight->SetValue(in.steerInput > 0 ? in.steerInput : 0);
    scene->steerLeft->SetValue(in.steerInput < 0 ? -in.steerInput : 0);
  }
};

}  // namespace game::testing
