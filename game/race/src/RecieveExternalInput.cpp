/*
 * Gathers the on-screen controls into one input set on each update and overrides the car's input
 * with it; a control that is not set reads as 0.
 */
#include "race/RecieveExternalInput.h"

namespace game {

namespace {
float ValueOf(const engine::Ref<vehicle::TouchControl>& control) { return control ? control->value() : 0.0f; }
}  // namespace

void RecieveExternalInput::Start() {
  car = GetComponent<vehicle::CarController>();
  if (car) car->externalInput = true;
}

void RecieveExternalInput::Update() {
  vehicle::CarInput input;
  input.throttleInput = ValueOf(throttle);
  input.handbrakeInput = ValueOf(handbrake);
  input.brakeInput = ValueOf(brake);
  input.boostInput = ValueOf(boost);
  // Left and right pressed equally cancel out to 0.
  input.steerInput = ValueOf(steerRight) - ValueOf(steerLeft);
  collectedInput = input;
  if (car) car->OverrideInput(collectedInput);
}

}  // namespace game
