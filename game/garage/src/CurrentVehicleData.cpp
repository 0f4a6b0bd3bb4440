/*
 * Builds, repairs and stores the player's car record, kept as JSON text in PlayerPrefs under
 * SaveKey. Load parses the text through ReadStored and ReadEntry, which fill damaged members from
 * the roster, and Reconcile then lines the entries up with the roster as a whole. Both stages
 * report what they changed as text, and a non-empty list of changes is what makes Load write a
 * readable record back. When the key is absent, the record comes straight from the roster and is
 * not saved.
 */
#include "garage/CurrentVehicleData.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace game {

namespace {

// The first row wins when an id occurs twice. The result points into the roster's vector, so it
// must not outlive a change to that vector.
const VehiclePair* RosterRow(const PlayerVehiclesSO& roster, std::int32_t id) {
  for (const auto& row : roster.availableVehicles)
    if (row.vehicleId == id) return &row;
  return nullptr;
}

// Returns the first entry with the id; Reconcile relies on that when it compares addresses to find
// duplicates.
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
    // With 5 colours, 0 to 4 pass while -1 and 5 fail.
    return !colors || colors->colors.empty() || (i >= 0 && i < static_cast<std::int32_t>(colors->colors.size()));
  };

  // The new list is built beside the old one, because Entry must still find the old entries here
  // and the removal pass below walks them.
  std::vector<VehiclePairData> entries;
  entries.reserve(roster.availableVehicles.size());
  for (const auto& row : roster.availableVehicles) {
    const VehiclePairData* old = Entry(stored, row.vehicleId);
    if (!old) {
      entries.emplace_back(row);
      changes.push_back(engine::Format("car {0} added", row.vehicleId));
      continue;
    }
    // Name, stats, colour and ownership stay as stored. The three templates are replaced without
    // being noted as a change, so a different template alone causes no save.
    VehiclePairData e = *old;
    e.SinglePlayerPrefab = row.SinglePlayerPrefab;
    e.MultiplayerPrefab = row.MultiplayerPrefab;
    e.ModelObject = row.modelObject;
    if (!IsKnownCarType(e.carType)) {
      e.carType = row.carType;
      changes.push_back(engine::Format("car type of car {0} reset", e.vehicleId));
    }
    // A locked car is bought at the roster's price, never at one the store was given.
    if (e.carType != CarType::Free && e.price != row.price) {
      // Owned cars are left out of this check because BuyCar sets their price to 0, which would
      // otherwise count as a change at every load.
      e.price = row.price;
      changes.push_back(engine::Format("price of car {0} reset", e.vehicleId));
    }
    if (!colorOk(e.colorIndex)) {
      // The roster's own index is checked as well: with 3 colours, a stored 7 and a roster value
      // of 5 end at 0.
      e.colorIndex = colorOk(row.colorIndex) ? row.colorIndex : 0;
      changes.push_back(engine::Format("colour of car {0} reset", e.vehicleId));
    }
    entries.push_back(std::move(e));
  }
  // The dropping has already happened, since these entries were not copied; this pass just reports
  // it and has to run before the old list is overwritten. For stored ids 1, 2, 1 the third entry
  // is not the one Entry finds for id 1, so it is reported as removed.
  for (size_t i = 0; i < stored.availableVehicles.size(); ++i) {
    const auto& e = stored.availableVehicles[i];
    const bool duplicate = Entry(stored, e.vehicleId) != &e;
    if (duplicate || !RosterRow(roster, e.vehicleId)) changes.push_back(engine::Format("car {0} removed", e.vehicleId));
  }
  stored.availableVehicles = std::move(entries);

  const VehiclePairData* selected = Entry(stored, stored.selectedCarId);
  if (!selected || selected->carType != CarType::Free) {
    auto owned = std::find_if(stored.availableVehicles.begin(), stored.availableVehicles.end(),
                              [](const VehiclePairData& e) { return e.carType == CarType::Free; });
    // The first owned car is preferred. With none owned, a known but locked selection stays, and
    // an unknown id moves to the first entry. For example, with car 1 locked and car 2 owned, a
    // selection of 1 becomes 2.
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

// One stored entry, member by member: a member that is missing or damaged takes the
// value of the roster row with the entry's id (an entry of no row is dropped later).
VehiclePairData ReadEntry(const engine::Json& j, std::int32_t id, const PlayerVehiclesSO& roster,
                          std::vector<std::string>& changes) {
  const VehiclePair* row = RosterRow(roster, id);
  VehiclePairData e = row ? VehiclePairData(*row) : VehiclePairData{};
  e.vehicleId = id;
  std::vector<std::string> repaired = engine::ReadMembers(j, e).untaken;
  // The enum's 32-bit storage can hold numbers outside its three names, such as 7, so the type is
  // checked even when the member was read.
  if (!IsKnownCarType(e.carType)) {
    e.carType = row ? row->carType : CarType::Free;
    repaired.push_back(engine::JsonKey(e, &VehiclePairData::carType));
  }
  // Without a row there is nothing to report here: Reconcile lists the whole entry as removed.
  if (row && !repaired.empty())
    changes.push_back(engine::Format("{0} of car {1} taken from the roster", engine::JoinList(repaired), id));
  return e;
}

// The stored record read member by member; none when the text is no record at all.
std::optional<CurrentVehicleData> ReadStored(const std::string& text, const PlayerVehiclesSO& roster,
                                             std::vector<std::string>& changes, std::string& error) {
  engine::Json j;
  // A parse failure ends here as an empty result, and its message goes into the warning that Load
  // logs.
  try {
    j = engine::Json::parse(text);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not an object";
    return std::nullopt;
  }
  CurrentVehicleData data;
  // This covers an id that can't be read; one that reads well but names no owned car is left to
  // Reconcile.
  if (engine::ReadMemberOf(j, data, &CurrentVehicleData::selectedCarId) != engine::MemberRead::Taken) {
    data.selectedCarId = roster.selectedCarId;
    changes.push_back("selected car taken from the roster");
  }
  const auto list = j.find(engine::JsonKey(data, &CurrentVehicleData::availableVehicles));
  // The record is still returned, which keeps the selected id; Reconcile then adds every roster
  // car as new.
  if (list == j.end() || !list->is_array()) {
    changes.push_back("car list unreadable");
    return data;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const engine::Json& entry = (*list)[i];
    // The id is read on its own first, since ReadEntry needs it to find the roster row that
    // supplies the starting values.
    VehiclePairData probe;
    if (!entry.is_object() ||
        engine::ReadMemberOf(entry, probe, &VehiclePairData::vehicleId) != engine::MemberRead::Taken) {
      changes.push_back(engine::Format("entry {0} has no car id and was dropped", i));
      continue;
    }
    data.availableVehicles.push_back(ReadEntry(entry, probe.vehicleId, roster, changes));
  }
  return data;
}

}  // namespace

bool IsKnownCarType(CarType t) { return t == CarType::Free || t == CarType::Buy || t == CarType::Purchase; }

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

// Aggregate initialisation goes by position, so this list must follow the member order of
// VehiclePair; swapping two floats such as control and fuel would still compile.
VehiclePair VehiclePairData::ToVehiclePair() const {
  return VehiclePair{
      vehicleName, vehicleId, SinglePlayerPrefab, MultiplayerPrefab, ModelObject, colorIndex, speed, acceleration,
      control,     fuel,      integrity,          carType,           price};
}

CurrentVehicleData::CurrentVehicleData(const PlayerVehiclesSO& playerVehiclesSO)
    : selectedCarId(playerVehiclesSO.selectedCarId) {
  availableVehicles.reserve(playerVehiclesSO.availableVehicles.size());
  for (const auto& row : playerVehiclesSO.availableVehicles) availableVehicles.emplace_back(row);
}

// A StoreError is logged and goes no further, so callers carry on with the record in memory even
// though it was not saved.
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

  const std::string text = engine::PlayerPrefs::GetString(SaveKey);
  std::vector<std::string> changes;
  std::string error;
  // Empty text skips the parser and gets its own wording in the warning below.
  auto read = text.empty() ? std::nullopt : ReadStored(text, defaultData, changes, error);
  // Nothing to repair from: a save now would wipe the player's garage, so keep the store.
  if (defaultData.availableVehicles.empty()) {
    engine::Debug::LogWarning("No vehicle roster; stored vehicle data left as it is.");
    return read ? std::move(*read) : CurrentVehicleData(defaultData);
  }
  if (!read) {
    engine::Debug::LogWarning(text.empty()
                                  ? "Stored vehicle data is empty; rebuilt from the roster."
                                  : "Stored vehicle data is malformed (" + error + "); rebuilt from the roster.");
    CurrentVehicleData fresh(defaultData);
    // A record fresh from the roster needs this too, since the roster's selected car may be locked
    // or its colour index outside the list. The returned changes are ignored because the record is
    // saved in either case.
    Reconcile(fresh, defaultData, colors);
    fresh.Save();
    return fresh;
  }
  CurrentVehicleData data = std::move(*read);
  const auto reconciled = Reconcile(data, defaultData, colors);
  changes.insert(changes.end(), reconciled.begin(), reconciled.end());
  if (!changes.empty()) {
    engine::Debug::LogWarning("Stored vehicle data repaired from the roster: " + engine::JoinList(changes));
    data.Save();
  }
  return data;
}

}  // namespace game
