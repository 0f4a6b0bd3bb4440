/*
 * Checks how the garage record is built from the roster, written to PlayerPrefs as JSON under one
 * key, and read back with repairs. Most tests put a text in the store, call Load, and then compare
 * the entries, the stored text, the number of saves and the warnings. A sound text loads as it
 * stands and is not saved again; a damaged one takes the roster's values where its own cannot be
 * used, with one warning and one save. With no text stored, Load copies the roster and writes
 * nothing.
 */
#include <functional>
#include <limits>
#include <string_view>

#include "GarageFixture.h"
#include "content/garage/Garage.h"
#include "garage/CurrentVehicleData.h"

namespace garage_test {
namespace {

using game::CarType;
using game::CurrentVehicleData;

class GarageRecord : public GarageTest {
 protected:
  // Car 0 takes the defaults, car 1 is Buy at the default price of 4000, and car 2 is Purchase at
  // 7000 with colour 2. The numbers expected below rest on these rows. In JSON the types read 0
  // for Free, 1 for Buy and 2 for Purchase.
  void SetUp() override { roster = MakeRoster({{}, {CarType::Buy}, {CarType::Purchase, 7000, 2}}); }
};

TEST_F(GarageRecord, FirstLaunchCopiesTheRosterAndStoresNothing) {
  // Car 2 is locked, so a first launch that ran the selection repair would give 0 here; the plain
  // copy keeps 2.
  roster->selectedCarId = 2;
  const auto data = CurrentVehicleData::Load(*roster, colors.get());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentVehicleData"));
  EXPECT_EQ(data.selectedCarId, 2);
  ASSERT_EQ(data.availableVehicles.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& row = roster->availableVehicles[i];
    const auto& e = data.availableVehicles[i];
    EXPECT_EQ(e.vehicleId, row.vehicleId);
    EXPECT_EQ(e.carType, row.carType);
    EXPECT_EQ(e.price, row.price);
    EXPECT_EQ(e.colorIndex, row.colorIndex);
    EXPECT_EQ(e.speed, row.speed);
    EXPECT_EQ(e.ModelObject, row.modelObject);
  }
  EXPECT_EQ(Saves(), 0);
}

TEST_F(GarageRecord, SaveWritesCompactMembersInDeclarationOrder) {
  roster = MakeRoster({{CarType::Buy, 2500, 3}});
  CurrentVehicleData(*roster).Save();
  // Adjacent literals join into one text without spaces or line breaks. Templates are written by
  // name, and whole floats keep their ".0".
  const std::string expected =
      R"({"selectedCarId":0,"availableVehicles":[{"vehicleName":"Car0","vehicleId":0,)"
      R"("SinglePlayerPrefab":"Car0","MultiplayerPrefab":"Car0Network","ModelObject":"Car0Model",)"
      R"("colorIndex":3,"speed":120,"acceleration":0.5,"control":1.0,"fuel":1.0,"integrity":1.0,)"
      R"("carType":1,"price":2500}]})";
  EXPECT_EQ(Stored(), expected);
  // The log line carries the stored text in full, so a change to the format changes this line too.
  EXPECT_EQ(Count("Vehicle Data Saved!:" + expected), 1);
}

// Every member off its default: the text is the golden one, and reading it back through the
// same field list gives every member again without a repair.
TEST_F(GarageRecord, FieldListRoundTripsEveryMember) {
  roster = MakeRoster({{CarType::Free}, {CarType::Buy, 2500, 3}});
  CurrentVehicleData data(*roster);
  data.selectedCarId = 1;
  auto& car = data.availableVehicles[1];
  car.vehicleName = "Fast \"one\"";
  // Free goes together with the price of 0 below: a locked car priced 0 counts as damaged, and
  // Load would put the roster's price back.
  car.carType = CarType::Free;
  car.price = 0;
  car.colorIndex = 7;
  car.speed = 301;
  // Has to come out as 0.3. Widened to double first, the same float would print as
  // 0.30000001192092896.
  car.acceleration = 0.3f;
  car.control = 0.7f;
  car.fuel = 0.25f;
  car.integrity = 2;
  const std::string golden =
      R"({"selectedCarId":1,"availableVehicles":[{"vehicleName":"Car0","vehicleId":0,)"
      R"("SinglePlayerPrefab":"Car0","MultiplayerPrefab":"Car0Network","ModelObject":"Car0Model",)"
      R"("colorIndex":0,"speed":120,"acceleration":0.5,"control":1.0,"fuel":1.0,"integrity":1.0,"carType":0,)"
      R"("price":4000},{"vehicleName":"Fast \"one\"","vehicleId":1,"SinglePlayerPrefab":"Car1",)"
      R"("MultiplayerPrefab":"Car1Network","ModelObject":"Car1Model","colorIndex":7,"speed":301,)"
      R"("acceleration":0.3,"control":0.7,"fuel":0.25,"integrity":2.0,"carType":0,"price":0}]})";
  EXPECT_EQ(engine::ToJson(data), golden);

  const engine::Json entry = engine::Json::parse(golden)["availableVehicles"][1];
  game::VehiclePairData back;
  // Untaken being empty means that no member was refused, even though the template names in the
  // text are not turned into templates at this level.
  EXPECT_TRUE(engine::ReadMembers(entry, back).untaken.empty());
  EXPECT_FALSE(back.SinglePlayerPrefab || back.MultiplayerPrefab || back.ModelObject)
      << "templates come from the roster";
  // Filled in by hand, as ReadMembers leaves them unset; otherwise the comparison below would
  // differ in the three template names.
  back.SinglePlayerPrefab = car.SinglePlayerPrefab;
  back.MultiplayerPrefab = car.MultiplayerPrefab;
  back.ModelObject = car.ModelObject;
  EXPECT_EQ(engine::Json(back), engine::Json(car));

  data.Save();
  const auto loaded = CurrentVehicleData::Load(*roster, colors.get());
  EXPECT_EQ(engine::ToJson(loaded), golden);
  EXPECT_EQ(CountStarting("Stored vehicle data"), 0);
}

TEST_F(GarageRecord, MissingTemplateIsWrittenAsNull) {
  roster = MakeRoster({{CarType::Free, 0, 0, false}});
  CurrentVehicleData(*roster).Save();
  EXPECT_NE(Stored().find(R"("ModelObject":null)"), std::string::npos);
}

TEST(GarageRecordRestart, ReloadGivesTheSameFieldsAndTheRosterTemplatesOfEachId) {
  support::TempDir device;
  std::string saved;
  {
    // This world ends with the block, so the second one can get the record only from the shared
    // device directory and not from memory.
    support::TestWorld run({}, device.path());
    CurrentVehicleData data(*content::PlayerVehiclesAsset());
    data.selectedCarId = 1;
    data.availableVehicles[1].carType = CarType::Free;
    data.availableVehicles[1].price = 0;
    data.availableVehicles[2].colorIndex = 6;
    data.Save();
    saved = engine::ToJson(data);
  }
  support::TestWorld run({}, device.path());
  const auto roster = content::PlayerVehiclesAsset();
  const auto data = CurrentVehicleData::Load(*roster, content::VehicleColorsAsset().get());
  EXPECT_EQ(engine::ToJson(data), saved);
  ASSERT_EQ(data.availableVehicles.size(), roster->availableVehicles.size());
  for (const auto& e : data.availableVehicles) {
    // The row is looked up by the entry's id, not by its place in the list; at() throws if the id
    // is outside the roster.
    const auto& row = roster->availableVehicles.at(static_cast<size_t>(e.vehicleId));
    EXPECT_EQ(e.SinglePlayerPrefab, row.SinglePlayerPrefab);
    EXPECT_EQ(e.MultiplayerPrefab, row.MultiplayerPrefab);
    EXPECT_EQ(e.ModelObject, row.modelObject);
  }
  EXPECT_TRUE(run->log().Lines(engine::LogLevel::Warning).empty());
}

// A run whose roster or colour list failed to load must not rewrite the player's garage.
TEST_F(GarageRecord, MissingRosterOrColoursLeaveTheStoreAsItIs) {
  // This is the one save counted at the end, so a save made by either Load below would raise the
  // count to 2.
  CurrentVehicleData(*roster).Save();
  const std::string stored = Stored();
  // Default-built assets stand for a failed load: the first has no rows and the second no colours.
  // Colour 2 must survive the empty colour list, though it would otherwise lie outside it.
  const game::PlayerVehiclesSO noRoster;
  const game::VehicleColorSO noColours;
  const struct {
    const game::PlayerVehiclesSO* roster;
    const game::VehicleColorSO* colours;
  } cases[] = {{&noRoster, colors.get()}, {roster.get(), &noColours}};
  for (const auto& c : cases) {
    const auto data = CurrentVehicleData::Load(*c.roster, c.colours);
    ASSERT_EQ(data.availableVehicles.size(), 3u);
    EXPECT_EQ(data.availableVehicles[1].carType, CarType::Buy);
    EXPECT_EQ(data.availableVehicles[2].colorIndex, 2);
  }
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Stored(), stored);
  // One line for both cases: the empty roster is reported, while the empty colour list passes
  // without a warning.
  EXPECT_EQ(world.LogLines(engine::LogLevel::Warning),
            std::vector<std::string>{"No vehicle roster; stored vehicle data left as it is."});
}

// A stored record, as text or as an edit of the record built from the roster.
struct StoredCase {
  const char* name;
  const char* text;  // used as it stands when set
  // Called only when text is null. The cases that give a text leave it empty, and calling an empty
  // std::function throws.
  std::function<void(engine::Json&)> edit;
  const char* warning;  // start of the expected warning; null: loaded as stored
  int selected;
  std::vector<int> colours;  // per entry, in roster order
  const char* firstName = "Car0";
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Gives a reference into j, which erasing array rows can invalidate. The non-const operator[] also
// adds what is missing: an index past the end pads the array with nulls.
engine::Json& Car(engine::Json& j, size_t i) { return j["availableVehicles"][i]; }

class GarageRecordRepair : public GarageRecord, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(GarageRecordRepair, LoadRepairsFromTheRosterAndSaves) {
  const StoredCase& c = GetParam();
  std::string text = c.text ? c.text : "";
  if (!c.text) {
    engine::Json j = CurrentVehicleData(*roster);
    c.edit(j);
    text = j.dump();
  }
  // Written straight to the store, which Saves() does not count, so the counts below cover Load
  // alone.
  engine::PlayerPrefs::SetString("CurrentVehicleData", text);

  const auto data = CurrentVehicleData::Load(*roster, colors.get());

  const auto warnings = world.LogLines(engine::LogLevel::Warning);
  ASSERT_EQ(data.availableVehicles.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data.availableVehicles[i].vehicleId, static_cast<int>(i));
    EXPECT_EQ(data.availableVehicles[i].colorIndex, c.colours[i]) << "entry " << i;
    EXPECT_EQ(data.availableVehicles[i].ModelObject, roster->availableVehicles[i].modelObject);
  }
  EXPECT_EQ(data.selectedCarId, c.selected);
  EXPECT_EQ(data.availableVehicles[0].vehicleName, c.firstName);
  if (c.warning) {
    // One warning and one save, however many entries were repaired; the saved text must match the
    // data that was returned.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with(c.warning)) << warnings[0];
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(Stored(), engine::ToJson(data));
  } else {
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Saves(), 0);
    // Compared as text, so a sound record must not even be rewritten in another layout.
    EXPECT_EQ(Stored(), text);
  }
}

const char* const kRepaired = "Stored vehicle data repaired from the roster: ";
const char* const kMalformed = "Stored vehicle data is malformed";

// A text that is cut short or is not an object is malformed, while an object with a member of the
// wrong type is repaired. With a duplicate id, the extra row's colour 2 must not reach car 0, and
// car 2 comes back from the roster. The case names become test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GarageRecordRepair,
    ::testing::Values(
        StoredCase{"Valid",
                   nullptr,
                   [](engine::Json& j) { Car(j, 0)["vehicleName"] = "Renamed"; },
                   nullptr,
                   0,
                   {0, 0, 2},
                   "Renamed"},
        StoredCase{"Empty", "", {}, "Stored vehicle data is empty", 0, {0, 0, 2}},
        StoredCase{"Malformed", "{\"selectedCarId\":", {}, kMalformed, 0, {0, 0, 2}},
        StoredCase{"NotAnObject", "[1,2]", {}, kMalformed, 0, {0, 0, 2}},
        StoredCase{"WrongMemberType", R"({"selectedCarId":"zero"})", {}, kRepaired, 0, {0, 0, 2}},
        StoredCase{"UnknownIdAndLaterRows",
                   nullptr,
                   [](engine::Json& j) {
                     // Car 0 keeps its stored colour 5. Id 9 matches no roster car and the last
                     // row is gone, so cars 1 and 2 are filled in from the roster, giving 5, 0, 2.
                     Car(j, 0)["colorIndex"] = 5;
                     Car(j, 1)["vehicleId"] = 9;
                     j["availableVehicles"].erase(2);
                   },
                   kRepaired,
                   0,
                   {5, 0, 2}},
        StoredCase{
            "DuplicateId", nullptr, [](engine::Json& j) { Car(j, 2)["vehicleId"] = 0; }, kRepaired, 0, {0, 0, 2}},
        StoredCase{"ColourOutsideList",
                   nullptr,
                   [](engine::Json& j) { Car(j, 2)["colorIndex"] = 99; },
                   kRepaired,
                   0,
                   {0, 0, 2}},
        StoredCase{"SelectedLocked", nullptr, [](engine::Json& j) { j["selectedCarId"] = 2; }, kRepaired, 0, {0, 0, 2}},
        StoredCase{"SelectedUnknown",
                   nullptr,
                   [](engine::Json& j) {
                     // Id 7 does not exist, and the edits lock car 0 and free car 1. The selection
                     // must therefore move to the Free car, 1, and not simply fall back to 0.
                     j["selectedCarId"] = 7;
                     Car(j, 0)["carType"] = 1;
                     Car(j, 1)["carType"] = 0;
                   },
                   kRepaired,
                   1,
                   {0, 0, 2}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The player's garage: car 1 bought, cars 0 and 2 repainted, car 1 selected.
engine::Json PlayerGarage(const game::PlayerVehiclesSO& roster) {
  // Each edit differs from the roster's own value, such as colour 3 against 0 or price 0 against
  // 4000, so lost progress cannot pass for kept progress.
  engine::Json j = CurrentVehicleData(roster);
  j["selectedCarId"] = 1;
  Car(j, 0)["colorIndex"] = 3;
  Car(j, 1)["carType"] = 0;
  Car(j, 1)["price"] = 0;
  Car(j, 2)["colorIndex"] = 5;
  return j;
}

// One damaged member of one entry per row: that member takes the roster's value for the
// car, and every other member, entry and the selection are kept.
struct DamagedMember {
  const char* name;
  size_t car;
  const char* member;
  engine::Json value;  // a discarded value: the member is removed
};
void PrintTo(const DamagedMember& c, std::ostream* os) { *os << c.name; }

class GarageRecordMember : public GarageRecord, public ::testing::WithParamInterface<DamagedMember> {};

TEST_P(GarageRecordMember, DamagedMemberTakesTheRostersValueAndTheRestSurvives) {
  const DamagedMember& c = GetParam();
  engine::Json j = PlayerGarage(*roster);
  // Null cannot mark a missing member because it is itself one of the damaged values, so the
  // discarded kind is used instead.
  if (c.value.is_discarded())
    Car(j, c.car).erase(c.member);
  else
    Car(j, c.car)[c.member] = c.value;
  engine::PlayerPrefs::SetString("CurrentVehicleData", j.dump());

  const auto data = CurrentVehicleData::Load(*roster, colors.get());

  ASSERT_EQ(data.availableVehicles.size(), 3u);
  const auto& damaged = data.availableVehicles[c.car];
  // Going through JSON lets one comparison by member name serve text, whole numbers and floats
  // alike.
  const engine::Json repaired = engine::Json(damaged)[c.member];
  const engine::Json fromRoster = engine::Json(game::VehiclePairData(roster->availableVehicles[c.car]))[c.member];
  EXPECT_EQ(repaired, fromRoster) << c.member;
  EXPECT_EQ(data.selectedCarId, 1);
  const auto survives = [&](size_t car, const char* member, const engine::Json& want) {
    // Leaves out the one member that is meant to change. For NameNull the vehicleName check of car
    // 0 is skipped and the other five still run.
    if (car == c.car && std::string_view(member) == c.member) return;
    EXPECT_EQ(engine::Json(data.availableVehicles[car])[member], want) << "car " << car << " " << member;
  };
  survives(0, "colorIndex", 3);
  survives(1, "carType", 0);
  survives(1, "price", 0);
  survives(2, "colorIndex", 5);
  survives(2, "carType", 2);
  survives(0, "vehicleName", "Car0");

  const auto warnings = world.LogLines(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(c.member), std::string::npos) << warnings[0];
  // The two positions can be equal only when neither text is found, since a match of the longer
  // one starts with a quote and not with "null". So no null followed by a comma may be stored.
  EXPECT_EQ(Stored().find("null,"), Stored().find("\"SinglePlayerPrefab\":null,")) << Stored();
  EXPECT_EQ(Stored(), engine::ToJson(data));
}

// 1e39 is a finite double and valid JSON, but it is beyond the float range of about 3.4e38;
// 3000000000 is likewise above the int32 limit of 2147483647. Prices 0 and 1 are valid numbers,
// yet car 2 is still locked and must go back to 7000.
INSTANTIATE_TEST_SUITE_P(
    Members, GarageRecordMember,
    ::testing::Values(
        DamagedMember{"InfiniteAcceleration", 2, "acceleration", 1e39},
        DamagedMember{"NegativeInfiniteControl", 0, "control", -1e39}, DamagedMember{"FuelAsText", 2, "fuel", "full"},
        DamagedMember{"PriceAsText", 2, "price", "abc"}, DamagedMember{"PriceBeyondInt32", 2, "price", 3000000000LL},
        DamagedMember{"NameNull", 0, "vehicleName", nullptr}, DamagedMember{"UnknownCarType", 2, "carType", 9},
        DamagedMember{"ColourAsText", 1, "colorIndex", "red"}, DamagedMember{"FractionalSpeed", 2, "speed", 1.5},
        DamagedMember{"MissingCarType", 2, "carType", engine::Json(engine::Json::value_t::discarded)},
        DamagedMember{"MissingPrice", 2, "price", engine::Json(engine::Json::value_t::discarded)},
        DamagedMember{"LockedPriceZero", 2, "price", 0}, DamagedMember{"LockedPriceOne", 2, "price", 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// An entry holding only its id is the roster's car: locked cars stay locked and priced.
TEST_F(GarageRecord, EntryWithOnlyItsIdIsTheRostersCar) {
  engine::PlayerPrefs::SetString(
      "CurrentVehicleData",
      R"({"selectedCarId":0,"availableVehicles":[{"vehicleId":0},{"vehicleId":1},{"vehicleId":2}]})");
  const auto data = CurrentVehicleData::Load(*roster, colors.get());
  ASSERT_EQ(data.availableVehicles.size(), 3u);
  EXPECT_EQ(data.availableVehicles[1].carType, CarType::Buy);
  EXPECT_EQ(data.availableVehicles[1].price, 4000);
  EXPECT_EQ(data.availableVehicles[2].carType, CarType::Purchase);
  EXPECT_EQ(data.availableVehicles[2].price, 7000);
}

// A number that is no float never reaches the text; the next load takes the roster's.
TEST_F(GarageRecord, NonFiniteStatIsNeverWritten) {
  CurrentVehicleData data(*roster);
  data.availableVehicles[1].acceleration = std::numeric_limits<float>::infinity();
  data.availableVehicles[2].fuel = std::numeric_limits<float>::quiet_NaN();
  data.Save();
  // In member order acceleration stands just before control, so this text would appear if the
  // infinite acceleration had been written as null.
  EXPECT_EQ(Stored().find("null,\"control"), std::string::npos) << Stored();
  EXPECT_EQ(Stored().find("inf"), std::string::npos) << Stored();
  const auto back = CurrentVehicleData::Load(*roster, colors.get());
  EXPECT_EQ(back.availableVehicles[1].acceleration, roster->availableVehicles[1].acceleration);
  EXPECT_EQ(back.availableVehicles[2].fuel, roster->availableVehicles[2].fuel);
}

}  // namespace
}  // namespace garage_test
