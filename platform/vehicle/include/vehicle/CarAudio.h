#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "vehicle/CarController.h"
#include "vehicle/GlobalSettings.h"

namespace vehicle {

// Sounds of the CarController on its object, within the car's engine sound settings and the
// package's global limits. Every source is optional.
class CarAudio : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update; }
  engine::Ref<engine::AudioSource> engineSound;
  engine::Ref<engine::AudioSource> gearShiftSound;
  engine::Ref<engine::AudioSource> brakeSound;
  engine::Ref<engine::AudioSource> windSound;
  engine::Ref<engine::AudioSource> crashSound;
  float crashImpactSpeed = 10;  // km/h of sudden speed change heard as a crash

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<CarController> car_;
  const GlobalSettings* limits_ = nullptr;  // the world's, found once; read live
  int lastGear_ = 0;
};

}  // namespace vehicle
