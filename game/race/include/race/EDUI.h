#pragma once
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/DashboardBase.h"

namespace game {

// The car dashboard: engine speed and nitrous sliders, speed text and needle.
class EDUI : public vehicle::DashboardBase {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update; }
  engine::Ref<vehicle::CarController> vehicle;
  bool autoAssignVehicle = true;
  engine::Ref<ui::Slider> nosSlider;
  engine::Ref<ui::Slider> rpmSlider;
  engine::Ref<ui::Text> speed;
  engine::Ref<engine::GameObject> speedNiddle;

  // Whole number with at least two digits.
  static std::string SpeedText(float kmh);

 protected:
  void Update() override;

 private:
  float KMHNeedleRotation = 0;
};

}  // namespace game
