/*
 * Publishes the awakened manager in Instance, through which ActivePlayerCar finds the car, or an
 * empty Ref before that.
 */
#include "vehicle/VehicleSceneManager.h"

namespace vehicle {

void VehicleSceneManager::Awake() { Instance.Set(RefTo(*this)); }

engine::Ref<CarController> VehicleSceneManager::ActivePlayerCar() {
  const auto& manager = Instance.Get();
  return manager ? manager->activePlayerCar : engine::Ref<CarController>{};
}

}  // namespace vehicle
