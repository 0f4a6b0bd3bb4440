#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleSceneManager.h"

namespace vehicle {

// Base of dashboards: reaches the scene's manager and its active player car.
class DashboardBase : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  engine::Ref<VehicleSceneManager> sceneManager() const { return VehicleSceneManager::Instance.Get(); }
  engine::Ref<CarController> activePlayerCar() const { return VehicleSceneManager::ActivePlayerCar(); }
};

}  // namespace vehicle
