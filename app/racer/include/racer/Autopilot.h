#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "race/SceneInitializer.h"
#include "vehicle/CarController.h"

namespace racer {

// Plays the local car of a single-player race through its on-screen controls, as a player's
// thumbs would: the vehicle package's AI driver on the car picks the inputs on the track's
// own target speeds (not the ones a difficulty sets for the AI cars, so the player's pace
// does not follow the opponents'), and this presses the controls with them every frame. A
// car that stays stuck is put back on the track through the reset button.
class Autopilot : public engine::Component {
 public:
  // Puts a pilot on the local car of the loaded race scene; none while there is no such car.
  static engine::Ref<Autopilot> TakeOver();

  // After the driver has chosen, before the input component reads the controls.
  int ExecutionOrder() const override { return -5; }

 protected:
  void Update() override;

 private:
  void RescueWhenStuck();

  engine::Ref<game::SceneInitializer> scene_;
  engine::Ref<vehicle::CarController> car_;
  float stuckSeconds_ = 0;
};

}  // namespace racer
