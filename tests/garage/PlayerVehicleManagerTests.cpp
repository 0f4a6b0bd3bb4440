/*
 * Exercises the vehicle manager without a screen: buying, selecting, recolouring, looking up and
 * storing. Save lines in the log measure persistence, since an accepted change adds one and a
 * refused change adds none. The purchase tests also compare the wallet, its change events and the
 * stored JSON, so that memory, coins and store must agree. The last tests cover manager lifetime
 * and a write that the store rejects.
 */
#include "GarageFixture.h"
#include "support/StoreFaults.h"

namespace garage_test {
namespace {

using game::CarType;

// Car 0 owned, car 1 locked at 4000, car 2 locked (Purchase) at 4000, car 3 locked at 0.
const std::vector<TestCar> kCars{{}, {CarType::Buy}, {CarType::Purchase}, {CarType::Buy, 0}};

// Here price is what the caller offers, which may differ from the price in the roster; a mismatch
// is one of the reasons for refusal.
struct BuyCase {
  const char* name;
  std::int64_t coins;
  int carId;
  std::int64_t price;
  bool bought;
  const char* line;  // the one info/warning line expected, if any
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class GarageBuy : public GarageTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuy, ChargesTheStoredPriceOnlyForALockedCar) {
  const BuyCase& c = GetParam();
  Start(kCars, 0, c.coins);
  std::vector<std::int64_t> raised;
  // Collecting the balances checks two things at once: how many events were raised and which value
  // each carried.
  game::GameManager::Instance->OnCoinsChanged.Add([&](std::int64_t balance) { raised.push_back(balance); });
  // Taken after set-up, so lines logged by the wallet and manager while starting are not held
  // against the purchase.
  const auto before = world->log().entries().size();

  manager->BuyCar(c.carId, c.price);

  // Null for id 42, which is why the refused branch tests the pointer first. The bought cases use
  // ids that are in the roster.
  const auto* entry = manager->GetVehiclePairById(c.carId);
  if (c.bought) {
    EXPECT_EQ(entry->carType, CarType::Free);
    EXPECT_EQ(entry->price, 0);
    EXPECT_EQ(game::GameManager::Instance->PlayerCoin(), c.coins - c.price);
    // Exactly one event, carrying the new balance: 4000 - 4000 = 0 for the exact-coins case and
    // 9000 - 4000 = 5000 for the other.
    EXPECT_EQ(raised, std::vector<std::int64_t>{c.coins - c.price});
    EXPECT_EQ(Saves(), 1);
    const std::string stored = Stored();
    // Searching the raw text pins the field order and spacing of the stored record, which a check
    // on the parsed JSON could not see.
    EXPECT_NE(
        stored.find(R"("vehicleName":"Car)" + std::to_string(c.carId) + R"(","vehicleId":)" + std::to_string(c.carId)),
        std::string::npos);
    // Indexing the array by car id works because the roster's ids equal its positions.
    const auto j = engine::Json::parse(stored)["availableVehicles"][static_cast<size_t>(c.carId)];
    EXPECT_EQ(j["carType"], 0);
    EXPECT_EQ(j["price"], 0);
  } else {
    EXPECT_EQ(game::GameManager::Instance->PlayerCoin(), c.coins);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Saves(), 0);
    if (entry) {
      // Car 0 was owned from the start and must stay so; the other listed cars must still be
      // locked after a refusal.
      EXPECT_EQ(entry->carType == CarType::Free, c.carId == 0);
    }
  }
  if (c.line) {
    EXPECT_EQ(Count(c.line), 1);
  }
  // Nothing beyond the wallet's own lines, the save and the expected line.
  if (!c.bought && !c.line) {
    // For the two silent cases a new log line is itself a failure, and its text is printed to show
    // what was logged.
    for (size_t i = before; i < world->log().entries().size(); ++i) ADD_FAILURE() << world->log().entries()[i].text;
  }
}

// The cases also fix the order of the checks: with 10 coins and unknown id 42 the coin message
// appears, so the balance is tested before the lookup. Car 3 shows that an offer matching the
// stored price is still refused when that price is 0.
INSTANTIATE_TEST_SUITE_P(Cases, GarageBuy,
                         ::testing::Values(BuyCase{"ExactCoins", 4000, 1, 4000, true, "Car Car1 purchased!"},
                                           BuyCase{"PurchaseTypeBuysAlike", 9000, 2, 4000, true, "Car Car2 purchased!"},
                                           BuyCase{"OneCoinTooFew", 3999, 1, 4000, false, "Not enough coins!"},
                                           BuyCase{"TooFewBeforeUnknownId", 10, 42, 4000, false, "Not enough coins!"},
                                           BuyCase{"OwnedCarChangesNothing", 9000, 0, 4000, false, nullptr},
                                           BuyCase{"UnknownIdChangesNothing", 9000, 42, 4000, false, nullptr},
                                           BuyCase{"CheaperPriceRefused", 9000, 1, 500, false,
                                                   "Purchase of Car1 refused: offered price 500, stored price 4000."},
                                           BuyCase{"ZeroPriceNeverBuys", 9000, 3, 0, false,
                                                   "Purchase of Car3 refused: offered price 0, stored price 0."}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(GarageTest, SelectCarTakesOnlyOwnedCars) {
  Start({{}, {CarType::Buy}, {}});
  // The steps run on one manager, so saves is a running total. Id 1 is locked, 42 is unknown, and
  // 2 is owned and so is the first to be stored.
  const struct {
    int id;
    int selected;
    int saves;
  } steps[] = {{1, 0, 0}, {42, 0, 0}, {2, 2, 1}};
  for (const auto& s : steps) {
    manager->SelectCar(s.id);
    EXPECT_EQ(manager->currentVehicleData->selectedCarId, s.selected) << s.id;
    EXPECT_EQ(Saves(), s.saves) << s.id;
  }
  EXPECT_EQ(manager->GetCurrentVehiclePair()->vehicleId, 2);
  EXPECT_EQ(manager->GetCurrentVehicleModel(), roster->availableVehicles[2].modelObject);
}

TEST_F(GarageTest, CustomizeVehicleStoresOnlyListColoursOfOwnedCars) {
  Start({{}, {CarType::Buy}});
  // The list has 8 colours, so 7 is the last valid index, while 8 and -1 lie just outside it. Car
  // 1 is locked and 42 is unknown, so their valid colour 3 must be refused as well.
  const struct {
    int id;
    int colour;
    bool stored;
  } steps[] = {{0, 7, true}, {0, 8, false}, {0, -1, false}, {1, 3, false}, {42, 3, false}};
  int saves = 0;
  for (const auto& s : steps) {
    manager->CustomizeVehicle(s.id, s.colour);
    saves += s.stored ? 1 : 0;
    EXPECT_EQ(Saves(), saves) << s.id << "/" << s.colour;
  }
  EXPECT_EQ(manager->GetVehiclePairById(0)->colorIndex, 7);
  EXPECT_EQ(manager->GetVehiclePairById(1)->colorIndex, 0);
  // Four steps are refused but three warnings are expected in total; the count does not say which
  // refusal is silent.
  EXPECT_EQ(world.LogLines(engine::LogLevel::Warning).size(), 3u);
}

TEST_F(GarageTest, ColourLookupsStayInsideTheList) {
  Start({{}});
  // Comparing addresses proves that the manager returns the list itself and not a copy.
  EXPECT_EQ(&manager->GetVehicleColors(), &colors->colors);
  EXPECT_EQ(manager->GetVehicleColorByColorId(2), colors->colors[2].mainColor);
  // Index 8 is one past the end: the caller gets white as a fallback, and one error is logged.
  EXPECT_EQ(manager->GetVehicleColorByColorId(8), engine::Color::White());
  EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
}

TEST_F(GarageTest, UnknownIdsFindNothing) {
  Start({{}}, 5);  // the roster's first selection names no car
  EXPECT_EQ(manager->GetVehiclePairById(5), nullptr);
  EXPECT_EQ(manager->GetCurrentVehiclePair(), nullptr);
  EXPECT_EQ(manager->GetCurrentVehicleModel(), nullptr);
}

TEST_F(GarageTest, ASecondManagerWhileTheFirstLivesRemovesItself) {
  Start({{}});
  auto second = MakeManager();
  // The second manager's removal is checked after a frame.
  world.Frames(1);
  EXPECT_FALSE(second);
  // The reference already tests false, yet get() still reaches the object, which shows that the
  // rejected manager never loaded a record.
  EXPECT_FALSE(second.get()->currentVehicleData.has_value());
  EXPECT_EQ(game::PlayerVehicleManager::Instance.Get(), manager);
}

TEST_F(GarageTest, InstanceOutlivesItsSceneAndALaterManagerReloadsTheStore) {
  Start({{}, {}, {CarType::Buy}});
  manager->SelectCar(1);
  manager->CustomizeVehicle(1, 4);
  // Selection 1 and colour 4 were saved before this, and differ from the roster's starting values
  // of 0, so the new manager can be checked against them.
  engine::Destroy(manager->gameObject());
  world.Frames(1);

  // A race scene still reads the record through the old manager.
  ASSERT_FALSE(game::PlayerVehicleManager::Instance);
  // The destroyed instance tests false as a reference, but its object can still be reached through
  // get() and goes on answering lookups.
  auto* old = game::PlayerVehicleManager::Instance.Get().get();
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetCurrentVehiclePair()->vehicleId, 1);
  EXPECT_EQ(old->GetVehicleColorByColorId(4), colors->colors[4].mainColor);

  auto fresh = MakeManager();
  EXPECT_EQ(game::PlayerVehicleManager::Instance.Get(), fresh);
  // Different addresses mean two separate records, so the matching values below do not come from
  // one record shared by both managers.
  EXPECT_NE(&*fresh->currentVehicleData, &*old->currentVehicleData);
  EXPECT_EQ(fresh->GetCurrentVehiclePair()->vehicleId, 1);
  EXPECT_EQ(fresh->GetCurrentVehiclePair()->colorIndex, 4);
}

// A purchase the store refuses (another program's lock) is no "saved" line but an error,
// and the store keeps its failure for the caller; the old record stays stored.
TEST_F(GarageTest, PurchaseThatIsNotStoredIsAnError) {
  Start(kCars, 0, 10000);
  manager->SelectCar(0);  // the record is stored once
  const std::string before = Stored();
  // Drops the save line from SelectCar, so the zero below refers to the purchase alone.
  world->log().Clear();
  {
    // The lock object lives just for the purchase, so the stored text is read back after it has
    // gone out of scope.
    support::StoreWriteLock lock(world.dataDir() / "prefs.sqlite");
    manager->BuyCar(1, 4000);
  }
  EXPECT_EQ(Saves(), 0);
  EXPECT_EQ(CountStarting("Vehicle data not saved: "), 1);
  EXPECT_FALSE(world->prefs().failure().empty()) << "the first write that failed is kept";
  EXPECT_EQ(Stored(), before);
}

}  // namespace
}  // namespace garage_test
