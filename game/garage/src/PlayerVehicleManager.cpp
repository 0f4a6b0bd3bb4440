/*
 * Holds the player's car record at run time and carries out purchases, selection and colour
 * changes on it. Awake loads the record and publishes this object through Instance, where the
 * garage, home and paint code find it. An accepted change is made in memory and saved at once,
 * while a refused one leaves the record as it was. The colour lookups use the colour asset and
 * work without a record.
 */
#include "garage/PlayerVehicleManager.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace game {

void PlayerVehicleManager::Awake() {
  // A second manager removes itself before loading, so the first one and its record stay in use.
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
  if (!playerVehiclesSO) engine::Debug::LogError("PlayerVehicleManager has no vehicle roster");
  // With this empty roster, Load returns what is stored and doesn't overwrite it.
  static const PlayerVehiclesSO kNoRoster;
  currentVehicleData = CurrentVehicleData::Load(playerVehiclesSO ? *playerVehiclesSO : kNoRoster, vehicleColorSO.get());
}

// The pointer leads into the record's vector, so changes made through it alter the record itself,
// and it must not be kept across a change to the list.
VehiclePairData* PlayerVehicleManager::GetVehiclePairById(int carId) {
  if (!currentVehicleData) return nullptr;
  for (auto& e : currentVehicleData->availableVehicles)
    if (e.vehicleId == carId) return &e;
  return nullptr;
}

VehiclePairData* PlayerVehicleManager::GetCurrentVehiclePair() {
  return currentVehicleData ? GetVehiclePairById(currentVehicleData->selectedCarId) : nullptr;
}

engine::TemplateRef PlayerVehicleManager::GetCurrentVehicleModel() {
  const auto* entry = GetCurrentVehiclePair();
  return entry ? entry->ModelObject : nullptr;
}

bool PlayerVehicleManager::IsCarOwned(int carId) {
  const auto* entry = GetVehiclePairById(carId);
  return entry && entry->carType == CarType::Free;
}

void PlayerVehicleManager::SaveRecord() {
  if (currentVehicleData) currentVehicleData->Save();
}

void PlayerVehicleManager::BuyCar(int carId, std::int64_t price) {
  if (!GameManager::Instance) {
    engine::Debug::LogError("No wallet to buy a car with.");
    return;
  }
  if (!GameManager::Instance->PlayerHasCoin(price)) {
    engine::Debug::Log("Not enough coins!");
    return;
  }
  auto* entry = GetVehiclePairById(carId);
  if (!entry || entry->carType == CarType::Free) return;
  // The stored price is the only price; anything else (or a free ride) is refused.
  if (price <= 0 || price != entry->price) {
    engine::Debug::LogWarning(engine::Format("Purchase of {0} refused: offered price {1}, stored price {2}.",
                                             entry->vehicleName, price, entry->price));
    return;
  }
  // Coins are taken after all the checks have passed, and the save comes last so that ownership
  // and the zero price are stored together.
  GameManager::Instance->SubtractCoin(price);
  entry->carType = CarType::Free;
  entry->price = 0;
  SaveRecord();
  engine::Debug::Log("Car " + entry->vehicleName + " purchased!");
}

void PlayerVehicleManager::SelectCar(int carId) {
  // This also covers a missing record, for which no car counts as owned, so the dereference below
  // is valid.
  if (!IsCarOwned(carId)) return;
  currentVehicleData->selectedCarId = carId;
  SaveRecord();
}

void PlayerVehicleManager::CustomizeVehicle(int carId, int colorIndex) {
  auto* entry = GetVehiclePairById(carId);
  if (!entry) return;
  if (entry->carType != CarType::Free) {
    engine::Debug::LogWarning(engine::Format("{0} is not owned; colour not changed.", entry->vehicleName));
    return;
  }
  if (!HasColor(colorIndex)) {
    engine::Debug::LogWarning(
        engine::Format("Colour index {0} is outside the colour list; colour not changed.", colorIndex));
    return;
  }
  entry->colorIndex = colorIndex;
  SaveRecord();
}

const std::vector<VehicleColor>& PlayerVehicleManager::GetVehicleColors() const {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::vector<VehicleColor> kNone;
  return vehicleColorSO ? vehicleColorSO->colors : kNone;
}

bool PlayerVehicleManager::HasColor(int colorIndex) const {
  return colorIndex >= 0 && colorIndex < static_cast<int>(GetVehicleColors().size());
}

engine::Color PlayerVehicleManager::GetVehicleColorByColorId(int colorIndex) const {
  // White stands in for a bad index; callers that want to keep the present paint ask HasColor
  // first.
  if (!HasColor(colorIndex)) {
    engine::Debug::LogError(engine::Format("Colour index {0} is outside the colour list.", colorIndex));
    return engine::Color::White();
  }
  return GetVehicleColors()[static_cast<size_t>(colorIndex)].mainColor;
}

}  // namespace game
