#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Template.h"
#include "garage/PlayerVehiclesSO.h"
#include "garage/VehicleColorSO.h"
#include "garage/VehiclePair.h"

namespace game {

// The saved copy of one roster row; the display model is spelled ModelObject here.
struct VehiclePairData {
  std::string vehicleName;
  std::int32_t vehicleId = 0;
  engine::TemplateRef SinglePlayerPrefab;
  engine::TemplateRef MultiplayerPrefab;
  engine::TemplateRef ModelObject;
  std::int32_t colorIndex = 0;
  std::int32_t speed = 240;
  float acceleration = 1;
  float control = 1;
  float fuel = 1;
  float integrity = 1;
  CarType carType = CarType::Free;
  std::int32_t price = 4000;

  VehiclePairData() = default;
  explicit VehiclePairData(const VehiclePair& vehicle);
  VehiclePair ToVehiclePair() const;
};

// The player's garage, stored whole under "CurrentVehicleData" after every change.
class CurrentVehicleData {
 public:
  std::int32_t selectedCarId = 0;
  std::vector<VehiclePairData> availableVehicles;

  CurrentVehicleData() = default;
  explicit CurrentVehicleData(const PlayerVehiclesSO& playerVehiclesSO);

  void Save() const;
  // The stored record, reconciled with the roster (templates always come from the roster
  // row with the same id); the roster itself when nothing is stored. A damaged or missing
  // member of an entry takes the roster's value for that car, and a locked car the
  // roster's price; the rest is kept. `colors` bounds the colour indexes when given and
  // not empty. Without roster rows the store is left as it is.
  static CurrentVehicleData Load(const PlayerVehiclesSO& defaultData, const VehicleColorSO* colors = nullptr);

 private:
  static constexpr const char* SaveKey = "CurrentVehicleData";
};

// Template references are written as the template's name (null for none); loading takes
// the templates from the roster, never from the text.
// The members that the roster asset and the stored record share, by name: `visit(key, field)`.
template <class Row, class Visit>
void ForEachVehicleMember(Row& v, Visit&& visit) {
  visit("vehicleName", v.vehicleName);
  visit("colorIndex", v.colorIndex);
  visit("speed", v.speed);
  visit("acceleration", v.acceleration);
  visit("control", v.control);
  visit("fuel", v.fuel);
  visit("integrity", v.integrity);
  visit("carType", v.carType);
  visit("price", v.price);
}

bool IsKnownCarType(CarType t);

void to_json(engine::Json& j, const VehiclePairData& v);
void to_json(engine::Json& j, const CurrentVehicleData& d);

}  // namespace game
