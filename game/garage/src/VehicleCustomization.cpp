/*
 * Paints a car or display model and passes the settings volume on to the car's sound. Enabling it
 * puts the saved colour of carId on the material and applies the audio, which is then repeated at
 * Start and at each settings event until it is disabled. ApplyRandomColorToAICar and
 * ApplyColorToMP first give the renderer its own material; from then on ApplyColor paints that
 * copy and leaves the shared one alone.
 */
#include "garage/VehicleCustomization.h"

#include "core/SettingsManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "garage/PlayerVehicleManager.h"
#include "vehicle/CarController.h"

namespace game {

namespace {

// The manager stays readable through Instance after its scene is gone.
PlayerVehicleManager* Manager() { return PlayerVehicleManager::Instance.Get().get(); }

}  // namespace

void VehicleCustomization::OnEnable() {
  LoadCustomization();
  // The held token keeps a repeated enable from adding a second handler.
  if (!settingsSubscription_)
    settingsSubscription_ = SettingsManager::OnSettingsUpdated.Get().Add([this] { AdjustCarAudio(); });
  AdjustCarAudio();
}

// The car's controller may come after this component in its build.
void VehicleCustomization::Start() { AdjustCarAudio(); }

// The handler captures this component, so it is removed here; clearing the token lets the next
// OnEnable subscribe again.
void VehicleCustomization::OnDisable() {
  if (settingsSubscription_) SettingsManager::OnSettingsUpdated.Get().Remove(*settingsSubscription_);
  settingsSubscription_.reset();
}

void VehicleCustomization::LoadCustomization() {
  if (!carMaterial) {
    engine::Debug::LogError("Car Material is not assigned in VehicleCustomization!");
    return;
  }
  auto* manager = Manager();
  const VehiclePairData* entry = manager ? manager->GetVehiclePairById(carId) : nullptr;
  if (!entry) {
    engine::Debug::LogWarning(engine::Format("No saved car with id {0}; paint left as it is.", carId));
    return;
  }
  if (!manager->HasColor(entry->colorIndex)) {
    engine::Debug::LogWarning(engine::Format(
        "Colour index {0} of car {1} is outside the colour list; paint left as it is.", entry->colorIndex, carId));
    return;
  }
  ApplyColor(manager->GetVehicleColorByColorId(entry->colorIndex));
}

void VehicleCustomization::ApplyColor(engine::Color carColor) {
  if (!carMaterial) return;
  auto& renderer = *carMaterial;
  // The own material is requested just when it exists, because material() is also the call that
  // PaintOwnCopy uses to make one.
  auto material = renderer.hasOwnMaterial() ? renderer.material() : renderer.sharedMaterial;
  if (material) material->color = carColor;
}

void VehicleCustomization::PaintOwnCopy(engine::Color color) {
  if (!carMaterial) {
    engine::Debug::LogError("Car Material is not assigned in VehicleCustomization!");
    return;
  }
  // One copy per car, made on the first spawn-time paint and reused by every later one.
  carMaterial->material();
  ApplyColor(color);
}

int VehicleCustomization::ApplyRandomColorToAICar() {
  engine::Debug::Log("Colour randomized ");
  auto* manager = Manager();
  const int count = manager ? static_cast<int>(manager->GetVehicleColors().size()) : 0;
  if (count == 0) {
    engine::Debug::LogWarning("The colour list is empty; AI car left unpainted.");
    return 0;
  }
  const int i = engine::Random::Range(0, count);
  PaintOwnCopy(manager->GetVehicleColorByColorId(i));
  return i;
}

void VehicleCustomization::ApplyColorToMP(int colourIndex) {
  auto* manager = Manager();
  if (!manager || !manager->HasColor(colourIndex)) {
    engine::Debug::LogWarning(
        engine::Format("Colour index {0} is outside the colour list; car left unpainted.", colourIndex));
    return;
  }
  PaintOwnCopy(manager->GetVehicleColorByColorId(colourIndex));
}

void VehicleCustomization::SetVehicleSpeed() {
  auto controller = GetComponent<vehicle::CarController>();
  auto* manager = Manager();
  const VehiclePairData* entry = manager ? manager->GetVehiclePairById(carId) : nullptr;
  // The empty test is needed because back() on an empty vector is undefined.
  if (!controller || !entry || controller->gears.empty()) return;
  // The stored speed becomes the top speed of the last gear, say 240, while the lower gears keep
  // theirs.
  controller->gears.back().maxSpeed = static_cast<float>(entry->speed);
}

void VehicleCustomization::AdjustCarAudio() {
  auto controller = GetComponent<vehicle::CarController>();
  if (!controller) return;
  // Settings are applied only once a record is loaded.
  if (!SettingsManager::Instance) return;
  // One volume drives both engine sounds: 0.3 sets each to 0.3 and leaves collision audio on,
  // while 0 silences them and turns collision audio off.
  const float v = SettingsManager::Instance->CurrentSettings().volume;
  controller->maxEngineSoundVolume = v;
  controller->useCollisionAudio = v > 0;
  controller->idleEngineSoundVolume = v;
}

}  // namespace game
