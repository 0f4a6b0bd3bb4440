#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "vehicle/CarController.h"

namespace vehicle {

// Holds the scene's active player car; the latest one created takes over `Instance`.
class VehicleSceneManager : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  static inline engine::WorldStatic<engine::Ref<VehicleSceneManager>> Instance;

  engine::Ref<CarController> activePlayerCar;

  // The active player car of the scene's manager, or none.
  static engine::Ref<CarController> ActivePlayerCar();

 protected:
  void Awake() override;
};

}  // namespace vehicle
