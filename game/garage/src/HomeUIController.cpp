/*
 * Shows the selected car on the home screen while the component is enabled and hides its holder
 * when disabled. Each enabling rebuilds the model from the player's record, so a selection or
 * colour changed in the meantime appears.
 */
#include "garage/HomeUIController.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "garage/PlayerVehicleManager.h"
#include "garage/VehicleCustomization.h"

namespace game {

void HomeUIController::OnEnable() {
  // The holder is switched on before LoadCar so that the model is not created under a holder that
  // is itself off.
  if (homeCarParentTransform && !homeCarParentTransform->activeInHierarchy()) homeCarParentTransform->SetActive(true);
  LoadCar();
}

void HomeUIController::OnDisable() {
  if (homeCarParentTransform && homeCarParentTransform->activeInHierarchy()) homeCarParentTransform->SetActive(false);
}

void HomeUIController::LoadCar() {
  if (!homeCarParentTransform) return;
  engine::Transform& holder = homeCarParentTransform->transform();
  // A copy is walked because destroying a child may change the holder's own list.
  const std::vector<engine::Transform*> children = holder.children();
  for (auto* child : children) engine::Destroy(child->gameObject());

  auto* manager = PlayerVehicleManager::Instance.Get().get();
  const VehiclePairData* entry = manager ? manager->GetCurrentVehiclePair() : nullptr;
  if (!entry) {
    engine::Debug::LogWarning("No selected car to show.");
    return;
  }
  if (!entry->ModelObject) {
    engine::Debug::LogError("Car prefab is missing for " + entry->vehicleName);
    return;
  }
  auto model = engine::Instantiate(*entry->ModelObject, &holder);
  model->transform().SetLocalPosition({});
  model->transform().SetLocalRotation(engine::Quat::Identity());
  auto paint = model->GetComponent<VehicleCustomization>();
  if (paint && manager->HasColor(entry->colorIndex))
    paint->ApplyColor(manager->GetVehicleColorByColorId(entry->colorIndex));
}

}  // namespace game
