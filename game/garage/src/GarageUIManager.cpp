/*
 * Runs the garage screen, which shows one car of the player's record at a time with its stats,
 * price, buttons and model. The shown position is the central state: LoadData sets it, the swipe
 * handlers move it, and UpdateGarageUI redraws the screen from it. Buying, selecting and painting
 * go to PlayerVehicleManager, which changes and saves the record, and the screen then reads the
 * outcome back. LoadData has to come before these actions, because it fetches the manager and
 * leads to the entry pointer they use.
 */
#include "garage/GarageUIManager.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "garage/GarageColorButton.h"
#include "garage/VehicleCustomization.h"
#include "ui/Listener.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetShown(const engine::Ref<ui::Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

void SetInteractable(const engine::Ref<ui::Button>& button, bool on) {
  if (button) button->interactable = on;
}

void SetSlider(const engine::Ref<ui::Slider>& slider, float value) {
  if (slider) slider->SetValue(value);
}

}  // namespace

void GarageUIManager::Start() {
  const auto self = engine::RefTo(*this);
  const auto attach = [&](const engine::Ref<ui::Button>& button, void (GarageUIManager::*handler)()) {
    if (button) button->onClick.Add(ui::Bind(self, handler));
  };
  attach(leftButton, &GarageUIManager::SwipeLeft);
  attach(rightButton, &GarageUIManager::SwipeRight);
  attach(colorButton, &GarageUIManager::ToggleColorPanel);
  attach(selectButton, &GarageUIManager::SelectCar);
  attach(buyButton, &GarageUIManager::BuyCar);
  LoadVehicleColors();
}

// Runs from Start and needs Instance to be set by then; without a manager no swatches are made. It
// doesn't clear earlier swatches, so calling it again would add a second set.
void GarageUIManager::LoadVehicleColors() {
  auto* manager = PlayerVehicleManager::Instance.Get().get();
  if (!manager || !colorButtonPrefab) return;
  engine::Transform* parent = colorButtonParent ? &colorButtonParent->transform() : nullptr;
  const int count = static_cast<int>(manager->GetVehicleColors().size());
  for (int i = 0; i < count; ++i) {
    auto swatch = engine::Instantiate(*colorButtonPrefab, parent);
    if (auto button = swatch->GetComponent<GarageColorButton>()) button->Initialize(i, engine::RefTo(*this));
  }
}

// Gives 0 for a missing manager, a missing record and an empty list alike, so callers need a
// single test.
int GarageUIManager::EntryCount() const {
  if (!vehicleManager_.get() || !vehicleManager_->currentVehicleData) return 0;
  return static_cast<int>(vehicleManager_->currentVehicleData->availableVehicles.size());
}

void GarageUIManager::LoadData() {
  if (!vehicleManager_.get()) vehicleManager_ = PlayerVehicleManager::Instance.Get();
  if (EntryCount() == 0) {
    engine::Debug::LogError("No vehicles found!");
    return;
  }
  // Open on the selected car by its id; an unknown id opens on the first car.
  const auto& entries = vehicleManager_->currentVehicleData->availableVehicles;
  currentCarIndex_ = 0;
  for (int i = 0; i < EntryCount(); ++i)
    if (entries[static_cast<size_t>(i)].vehicleId == vehicleManager_->currentVehicleData->selectedCarId) {
      currentCarIndex_ = i;
      break;
    }
  UpdateGarageUI();
  ShowColorPanel(false);
}

void GarageUIManager::UpdateGarageUI() {
  const int count = EntryCount();
  if (count == 0) return;
  currentCarIndex_ = engine::Clamp(currentCarIndex_, 0, count - 1);
  auto& data = *vehicleManager_->currentVehicleData;
  // This points into the record's vector, so it holds just as long as that list is not resized or
  // replaced; each redraw sets it anew.
  currentVehicle_ = &data.availableVehicles[static_cast<size_t>(currentCarIndex_)];
  const VehiclePairData& car = *currentVehicle_;
  const bool owned = car.carType == CarType::Free;

  if (carNameText) carNameText->text = car.vehicleName;
  SetShown(selectedIndicator, data.selectedCarId == car.vehicleId);
  SetShown(buySection, !owned);
  if (!owned && buyPriceText) buyPriceText->text = engine::Str(car.price);

  // Speed is divided by 400 for the slider, so 240 shows as 0.6; the other stats are passed on as
  // stored.
  SetSlider(speedSlider, static_cast<float>(car.speed) / 400.0f);
  SetSlider(accelerationSlider, car.acceleration);
  SetSlider(controlSlider, car.control);
  SetSlider(fuelSlider, car.fuel);
  SetSlider(integritySlider, car.integrity);

  SetInteractable(leftButton, currentCarIndex_ > 0);
  SetInteractable(rightButton, currentCarIndex_ < count - 1);
  // Without a GameManager the balance counts as 0, which leaves the buy button disabled for a car
  // with a price above 0.
  const std::int64_t coins = GameManager::Instance ? GameManager::Instance->PlayerCoin() : 0;
  SetInteractable(buyButton, !owned && coins >= car.price);
  SetShown(colorButton, owned);
  SetShown(selectButton, owned);
  LoadCarModel();
}

void GarageUIManager::LoadCarModel() {
  if (currentCarModel_) engine::Destroy(*currentCarModel_);
  // Cleared at once, so that a car without a model leaves no reference to the destroyed one for
  // ApplyCarColor to paint.
  currentCarModel_ = nullptr;
  const VehiclePairData& car = *currentVehicle_;
  if (car.ModelObject) {
    engine::Transform* parent = carParentTransform ? &carParentTransform->transform() : nullptr;
    currentCarModel_ = engine::Instantiate(*car.ModelObject, parent);
    currentCarModel_->transform().SetLocalPosition({});
    currentCarModel_->transform().SetLocalRotation(engine::Quat::Identity());
    auto paint = currentCarModel_->GetComponent<VehicleCustomization>();
    // The colour comes from the shown entry, whatever carId the model's own VehicleCustomization
    // carries.
    if (car.colorIndex >= 0 && paint && vehicleManager_->HasColor(car.colorIndex))
      paint->ApplyColor(vehicleManager_->GetVehicleColorByColorId(car.colorIndex));
  } else {
    engine::Debug::LogError("Car prefab is missing for " + car.vehicleName);
  }
  // Every redraw passes through here, so swiping, selecting or buying brings the stats panel back.
  ShowColorPanel(false);
}

void GarageUIManager::ShowColorPanel(bool show) {
  SetShown(colorPanel, show);
  SetShown(statsPanel, !show);
}

void GarageUIManager::SwipeLeft() {
  if (currentCarIndex_ <= 0) return;
  --currentCarIndex_;
  UpdateGarageUI();
}

void GarageUIManager::SwipeRight() {
  // With no entries the limit is -1, so index 0 already stops here.
  if (currentCarIndex_ >= EntryCount() - 1) return;
  ++currentCarIndex_;
  UpdateGarageUI();
}

void GarageUIManager::ToggleColorPanel() {
  if (!colorPanel) return;
  // The state is read back after the switch, so the stats panel is shown when the colour panel
  // ends up inactive.
  colorPanel->SetActive(!colorPanel->activeInHierarchy());
  SetShown(statsPanel, !colorPanel->activeInHierarchy());
}

void GarageUIManager::SelectCar() {
  if (!currentVehicle_) return;
  vehicleManager_->SelectCar(currentVehicle_->vehicleId);
  UpdateGarageUI();
}

void GarageUIManager::BuyCar() {
  if (!currentVehicle_ || currentVehicle_->carType == CarType::Free) return;
  // The price handed over is the entry's own, which the manager compares with the stored one. The
  // redraw follows whether the purchase went through or was refused.
  vehicleManager_->BuyCar(currentVehicle_->vehicleId, currentVehicle_->price);
  UpdateGarageUI();
}

void GarageUIManager::ApplyCarColor(int colorIndex) {
  if (!currentVehicle_) return;
  // The manager writes the shown entry itself and refuses bad indexes and locked cars.
  vehicleManager_->CustomizeVehicle(currentVehicle_->vehicleId, colorIndex);
  // A refusal shows as an index that did not change: with 5 colours and the entry at 2, asking for
  // 9 leaves 2, and the model keeps its paint.
  if (currentVehicle_->colorIndex != colorIndex || !currentCarModel_) return;
  if (auto paint = currentCarModel_->GetComponent<VehicleCustomization>())
    paint->ApplyColor(vehicleManager_->GetVehicleColorByColorId(colorIndex));
}

}  // namespace game
