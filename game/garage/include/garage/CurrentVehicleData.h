#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Json.h"
#include "engine/Template.h"
#include "garage/PlayerVehiclesSO.h"
#include "garage/VehicleColorSO.h"
#include "garage/VehiclePair.h"

namespace game {

// A template is written as its name (null for none) and never read back: loading takes the
// templates from the roster.
inline engine::WrittenOnly TemplateName(const engine::TemplateRef& t) {
  return {t ? engine::Json(t->name()) : engine::Json(nullptr)};
}

// The members of a roster row and of its saved copy, in stored order.
template <class Row, class V>
void VehicleFields(Row& r, V& v) {
  v("vehicleName", r.vehicleName), v("vehicleId", r.vehicleId);
  v("SinglePlayerPrefab", TemplateName(r.SinglePlayerPrefab)),
      v("MultiplayerPrefab", TemplateName(r.MultiplayerPrefab));
  v("ModelObject", TemplateName(ModelOf(r)));
  v("colorIndex", r.colorIndex), v("speed", r.speed), v("acceleration", r.acceleration), v("control", r.control);
  v("fuel", r.fuel), v("integrity", r.integrity), v("carType", r.carType), v("price", r.price);
}

// The members that the roster asset and the stored record share, by name: `visit(key,
// field)`. The id and the templates are the roster's own (ids are roster positions).
template <class Row, class Visit>
void ForEachVehicleMember(Row& row, Visit&& visit) {
  auto shared = [&](const char* key, auto&& field) {
    if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field)>, engine::WrittenOnly>)
      if (static_cast<const void*>(&field) != static_cast<const void*>(&row.vehicleId)) visit(key, field);
  };
  VehicleFields(row, shared);
}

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

  template <class V>
  void io(V& v) {
    VehicleFields(*this, v);
  }
};

inline const engine::TemplateRef& ModelOf(const VehiclePair& r) { return r.modelObject; }
inline const engine::TemplateRef& ModelOf(const VehiclePairData& r) { return r.ModelObject; }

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

  template <class V>
  void io(V& v) {
    v("selectedCarId", selectedCarId), v("availableVehicles", availableVehicles);
  }

 private:
  static constexpr const char* SaveKey = "CurrentVehicleData";
};

bool IsKnownCarType(CarType t);

}  // namespace game
