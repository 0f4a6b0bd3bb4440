#include "garage/CurrentVehicleData.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace game {

namespace {

// Floats go out in their shortest form ("0.8", not 0.800000011920929).
double ShortFloat(float f) { return std::stod(engine::Str(f)); }

engine::Json TemplateName(const engine::TemplateRef& t) {
  return t ? engine::Json(t->name()) : engine::Json(nullptr);
}

bool IsKnownType(CarType t) {
  return t == CarType::Free || t == CarType::Buy || t == CarType::Purchase;
}

const VehiclePair* RosterRow(const PlayerVehiclesSO& roster, std::int32_t id) {
  for (const auto& row : roster.availableVehicles)
    if (row.vehicleId == id) return &row;
  return nullptr;
}

const VehiclePairData* Entry(const CurrentVehicleData& d, std::int32_t id) {
  for (const auto& e : d.availableVehicles)
    if (e.vehicleId == id) return &e;
  return nullptr;
}

// Brings a stored record in line with the roster: one entry per roster row in roster
// order (new rows appear, vanished ids go), templates from the roster, colour indexes
// inside the list, and an owned car selected. Returns what had to change.
std::vector<std::string> Reconcile(CurrentVehicleData& stored, const PlayerVehiclesSO& roster,
                                   const VehicleColorSO* colors) {
  std::vector<std::string> changes;
  // An empty list bounds nothing: resetting every colour to a missing 0 would only lose them.
  const auto colorOk = [&](std::int32_t i) {
    return !colors || colors->colors.empty() || (i >= 0 && i < static_cast<std::int32_t>(colors->colors.size()));
  };

  std::vector<VehiclePairData> entries;
  entries.reserve(roster.availableVehicles.size());
  for (const auto& row : roster.availableVehicles) {
    const VehiclePairData* old = Entry(stored, row.vehicleId);
    if (!old) {
      entries.emplace_back(row);
      changes.push_back(engine::Format("car {0} added", row.vehicleId));
      continue;
    }
    VehiclePairData e = *old;
    e.SinglePlayerPrefab = row.SinglePlayerPrefab;
    e.MultiplayerPrefab = row.MultiplayerPrefab;
    e.ModelObject = row.modelObject;
    if (!IsKnownType(e.carType)) {
      e.carType = row.carType;
      changes.push_back(engine::Format("car type of car {0} reset", e.vehicleId));
    }
    if (!colorOk(e.colorIndex)) {
      e.colorIndex = colorOk(row.colorIndex) ? row.colorIndex : 0;
      changes.push_back(engine::Format("colour of car {0} reset", e.vehicleId));
    }
    entries.push_back(std::move(e));
  }
  for (size_t i = 0; i < stored.availableVehicles.size(); ++i) {
    const auto& e = stored.availableVehicles[i];
    const bool duplicate = Entry(stored, e.vehicleId) != &e;
    if (duplicate || !RosterRow(roster, e.vehicleId))
      changes.push_back(engine::Format("car {0} removed", e.vehicleId));
  }
  stored.availableVehicles = std::move(entries);

  const VehiclePairData* selected = Entry(stored, stored.selectedCarId);
  if (!selected || selected->carType != CarType::Free) {
    auto owned = std::find_if(stored.availableVehicles.begin(), stored.availableVehicles.end(),
                              [](const VehiclePairData& e) { return e.carType == CarType::Free; });
    std::int32_t fallback = stored.selectedCarId;
    if (owned != stored.availableVehicles.end())
      fallback = owned->vehicleId;
    else if (!selected && !stored.availableVehicles.empty())
      fallback = stored.availableVehicles.front().vehicleId;
    if (fallback != stored.selectedCarId) {
      changes.push_back(engine::Format("selected car {0} replaced by {1}", stored.selectedCarId, fallback));
      stored.selectedCarId = fallback;
    }
  }
  return changes;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

}  // namespace

VehiclePairData::VehiclePairData(const VehiclePair& v)
    : vehicleName(v.vehicleName),
      vehicleId(v.vehicleId),
      SinglePlayerPrefab(v.SinglePlayerPrefab),
      MultiplayerPrefab(v.MultiplayerPrefab),
      ModelObject(v.modelObject),
      colorIndex(v.colorIndex),
      speed(v.speed),
      acceleration(v.acceleration),
      control(v.control),
      fuel(v.fuel),
      integrity(v.integrity),
      carType(v.carType),
      price(v.price) {}

VehiclePair VehiclePairData::ToVehiclePair() const {
  return VehiclePair{vehicleName, vehicleId, SinglePlayerPrefab, MultiplayerPrefab, ModelObject, colorIndex,
                     speed, acceleration, control, fuel, integrity, carType, price};
}

CurrentVehicleData::CurrentVehicleData(const PlayerVehiclesSO& playerVehiclesSO)
    : selectedCarId(playerVehiclesSO.selectedCarId) {
  availableVehicles.reserve(playerVehiclesSO.availableVehicles.size());
  for (const auto& row : playerVehiclesSO.availableVehicles) availableVehicles.emplace_back(row);
}

void CurrentVehicleData::Save() const {
  const std::string json = engine::ToJson(*this);
  try {
    engine::PlayerPrefs::SetString(SaveKey, json);
    engine::PlayerPrefs::Save();
  } catch (const engine::StoreError& e) {
    engine::Debug::LogError(std::string("Vehicle data not saved: ") + e.what());
    return;
  }
  engine::Debug::Log("Vehicle Data Saved!:" + json);
}

CurrentVehicleData CurrentVehicleData::Load(const PlayerVehiclesSO& defaultData, const VehicleColorSO* colors) {
  if (!engine::PlayerPrefs::HasKey(SaveKey)) return CurrentVehicleData(defaultData);

  auto read = engine::FromJson<CurrentVehicleData>(engine::PlayerPrefs::GetString(SaveKey));
  // Nothing to repair from: a save now would wipe the player's garage, so keep the store.
  if (defaultData.availableVehicles.empty()) {
    engine::Debug::LogWarning("No vehicle roster; stored vehicle data left as it is.");
    return read.value ? std::move(*read.value) : CurrentVehicleData(defaultData);
  }
  if (!read.value) {
    engine::Debug::LogWarning(read.ok() ? "Stored vehicle data is empty; rebuilt from the roster."
                                        : "Stored vehicle data is malformed (" + read.error +
                                              "); rebuilt from the roster.");
    CurrentVehicleData fresh(defaultData);
    Reconcile(fresh, defaultData, colors);
    fresh.Save();
    return fresh;
  }
  CurrentVehicleData data = std::move(*read.value);
  const auto changes = Reconcile(data, defaultData, colors);
  if (!changes.empty()) {
    engine::Debug::LogWarning("Stored vehicle data repaired from the roster: " + Join(changes));
    data.Save();
  }
  return data;
}

void to_json(engine::Json& j, const VehiclePairData& v) {
  j = engine::Json::object();
  j["vehicleName"] = v.vehicleName;
  j["vehicleId"] = v.vehicleId;
  j["SinglePlayerPrefab"] = TemplateName(v.SinglePlayerPrefab);
  j["MultiplayerPrefab"] = TemplateName(v.MultiplayerPrefab);
  j["ModelObject"] = TemplateName(v.ModelObject);
  j["colorIndex"] = v.colorIndex;
  j["speed"] = v.speed;
  j["acceleration"] = ShortFloat(v.acceleration);
  j["control"] = ShortFloat(v.control);
  j["fuel"] = ShortFloat(v.fuel);
  j["integrity"] = ShortFloat(v.integrity);
  j["carType"] = engine::JsonEnum(v.carType);
  j["price"] = v.price;
}

void from_json(const engine::Json& j, VehiclePairData& v) {
  // Template members are resolved from the roster by id, so their text is not read.
  ReadVehicleStats(j, v);
  engine::JsonField(j, "vehicleId", v.vehicleId);
}

void to_json(engine::Json& j, const CurrentVehicleData& d) {
  j = engine::Json::object();
  j["selectedCarId"] = d.selectedCarId;
  j["availableVehicles"] = d.availableVehicles;
}

void from_json(const engine::Json& j, CurrentVehicleData& d) {
  engine::JsonField(j, "selectedCarId", d.selectedCarId);
  engine::JsonField(j, "availableVehicles", d.availableVehicles);
}

}  // namespace game
