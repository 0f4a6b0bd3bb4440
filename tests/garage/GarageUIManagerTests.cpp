/*
 * Drives the garage panel through its buttons and checks the labels, visible sections and saved
 * data that result. A test first prepares roster, wallet and manager, then Open builds the panel
 * under a canvas, shows it, lets it start and loads the data. After that, clicks change the shown
 * car, its owner state or its colour, and the results are read from the panel, the vehicle
 * manager, the wallet and the log.
 */
#include "GarageFixture.h"
#include "content/garage/Garage.h"
#include "garage/GarageColorButton.h"
#include "garage/GarageUIManager.h"

namespace garage_test {
namespace {

using game::CarType;

class GarageScreen : public GarageTest {
 protected:
  // Builds the panel, shows it and opens it as the menu's garage control does.
  void Open() {
    engine::Ref<engine::GameObject> canvas;
    {
      engine::BuildScope build;
      canvas = engine::CreateGameObject("Canvas");
      panel = content::BuildGaragePanel(canvas->transform());
    }
    // The order matters: the panel is shown, two frames pass, and LoadData then meets a garage
    // that has already started.
    panel.panel->SetActive(true);
    world.Frames(2);  // the garage and its swatches start
    garage()->LoadData();
  }
  engine::Ref<game::GarageUIManager> garage() const { return panel.garage; }
  bool ColorPanelShown() const { return garage()->colorPanel->activeSelf(); }
  // Finds a swatch by child position, so index i is expected to stand for colour i of the list; i
  // must be below the parent's child count.
  engine::Ref<ui::Button> Swatch(int i) const {
    return garage()->colorButtonParent->transform().GetChild(i).gameObject().GetComponent<ui::Button>();
  }

  content::GaragePanel panel;
};

// idOffset is added to each row's id, selected is the car id in the record, and shown is the list
// position the screen should open on. Keeping id and position apart exposes code that mixes them
// up.
struct OpenCase {
  const char* name;
  int idOffset;
  int selected;
  int shown;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class GarageScreenOpen : public GarageScreen, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(GarageScreenOpen, OpensOnTheSelectedCarFoundById) {
  const OpenCase& c = GetParam();
  // Five cars keep the right arrow usable in each case, since the furthest position opened is 2
  // and the last is 4.
  roster = MakeRoster({{}, {}, {}, {}, {}}, c.selected);
  // Shifted before the manager is made. With an offset of 10 the ids run from 10 to 14, so
  // selected id 12 sits at position 2, while the names stay Car0 to Car4.
  for (auto& row : roster->availableVehicles) row.vehicleId += c.idOffset;
  MakeWallet(0);
  manager = MakeManager();
  Open();
  EXPECT_EQ(garage()->currentCarIndex(), c.shown);
  EXPECT_EQ(garage()->carNameText->text, "Car" + std::to_string(c.shown));
  // The two cases that open on position 2 found the selected car. The unknown id 7 falls back to
  // position 0, a car that is shown but not selected, so the indicator stays off.
  EXPECT_EQ(garage()->selectedIndicator->activeSelf(), c.shown == 2);
  EXPECT_EQ(garage()->leftButton->interactable, c.shown > 0);
  EXPECT_TRUE(garage()->rightButton->interactable);
  // The slider shows speed as a share of 400: car 2 gives 200 / 400 = 0.5 and car 0 gives 120 /
  // 400 = 0.3.
  EXPECT_FLOAT_EQ(garage()->speedSlider->value(), (120.0f + 40.0f * static_cast<float>(c.shown)) / 400.0f);
  EXPECT_FLOAT_EQ(garage()->accelerationSlider->value(), 0.5f);
  // Owned at the new-row price of 4000: only the type decides, so no buy controls.
  EXPECT_FALSE(garage()->buySection->activeSelf());
  EXPECT_TRUE(garage()->selectButton->gameObject().activeSelf());
  EXPECT_FALSE(ColorPanelShown());
  EXPECT_TRUE(garage()->statsPanel->activeSelf());
  ASSERT_TRUE(garage()->currentCarModel());
  // The model has to be a direct child of the car parent, not merely exist somewhere in the scene.
  EXPECT_EQ(&garage()->currentCarModel()->transform().parent()->gameObject(), garage()->carParentTransform.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageScreenOpen,
                         ::testing::Values(OpenCase{"IdIsPosition", 0, 2, 2}, OpenCase{"IdNotPosition", 10, 12, 2},
                                           OpenCase{"UnknownIdOpensFirst", 0, 7, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(GarageScreen, ArrowsStopAtBothEndsWithoutARefresh) {
  Start({{}, {}, {}});
  Open();
  // The open colour panel serves as a detector: a refresh would close it, so its state tells
  // whether a click did any work.
  garage()->colorButton->Click();
  ASSERT_TRUE(ColorPanelShown());
  // Car 0 is the first car, so the left arrow is not interactable and Click reports false.
  EXPECT_FALSE(garage()->leftButton->Click());
  EXPECT_TRUE(ColorPanelShown());  // no refresh happened

  EXPECT_TRUE(garage()->rightButton->Click());
  EXPECT_FALSE(ColorPanelShown());  // a refresh closes the colour panel
  EXPECT_TRUE(garage()->rightButton->Click());
  EXPECT_EQ(garage()->currentCarIndex(), 2);
  EXPECT_FALSE(garage()->rightButton->interactable);
  EXPECT_FALSE(garage()->rightButton->Click());
  EXPECT_EQ(garage()->carNameText->text, "Car2");
}

class GarageScreenBuyButton : public GarageScreen, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(GarageScreenBuyButton, NeedsTheFullPrice) {
  Start({{}, {CarType::Buy}}, 0, GetParam());
  Open();
  garage()->rightButton->Click();
  EXPECT_EQ(garage()->buyButton->interactable, GetParam() >= 4000);
  EXPECT_EQ(garage()->buyPriceText->text, "4000");
}

// The two balances sit on either side of the boundary: 4000 equals the default price and enables
// the button, 3999 is one coin short and disables it.
INSTANTIATE_TEST_SUITE_P(Coins, GarageScreenBuyButton, ::testing::Values(4000, 3999),
                         [](const auto& caseInfo) { return "Coins" + std::to_string(caseInfo.param); });

TEST_F(GarageScreen, BuyingALockedCarUnlocksItsControls) {
  Start({{}, {CarType::Purchase}}, 0, 5000);
  Open();
  garage()->rightButton->Click();
  EXPECT_TRUE(garage()->buySection->activeSelf());
  EXPECT_FALSE(garage()->colorButton->gameObject().activeSelf());
  EXPECT_FALSE(garage()->selectButton->gameObject().activeSelf());

  int raised = 0;
  // Added after the wallet exists and before the click, so the counter sees just the events raised
  // by the purchase.
  game::GameManager::Instance->OnCoinsChanged.Add([&](std::int64_t) { ++raised; });
  EXPECT_TRUE(garage()->buyButton->Click());
  EXPECT_EQ(raised, 1);
  // 5000 coins less the default price of 4000 leaves 1000.
  EXPECT_EQ(game::GameManager::Instance->PlayerCoin(), 1000);
  EXPECT_FALSE(garage()->buySection->activeSelf());
  EXPECT_TRUE(garage()->colorButton->gameObject().activeSelf());
  EXPECT_TRUE(garage()->selectButton->gameObject().activeSelf());
  EXPECT_TRUE(world.Logged("Car Car1 purchased!"));
}

TEST_F(GarageScreen, SwatchSavesOnceAndRepaintsWithoutClosingThePanel) {
  Start({{}});
  Open();
  ASSERT_EQ(garage()->colorButtonParent->transform().childCount(), 8);
  garage()->colorButton->Click();
  ASSERT_TRUE(ColorPanelShown());
  EXPECT_FALSE(garage()->statsPanel->activeSelf());
  world.Frames(1);  // the swatches start once their panel shows

  EXPECT_TRUE(Swatch(3)->Click());
  // Saves counts over the whole log, so a total of 1 also shows that starting and opening the
  // garage wrote no save line.
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(manager->GetVehiclePairById(0)->colorIndex, 3);
  // The model on display is repainted by the click itself; the colour panel still being open
  // afterwards shows that no full refresh was needed.
  EXPECT_EQ(ColorOf(*garage()->currentCarModel()), colors->colors[3].mainColor);
  EXPECT_TRUE(ColorPanelShown());
}

TEST_F(GarageScreen, SwatchesShowTheColourList) {
  Start({{}});
  Open();
  for (int i = 0; i < 8; ++i) {
    auto swatch = Swatch(i)->GetComponent<game::GarageColorButton>();
    EXPECT_EQ(swatch->colorName->text, colors->colors[static_cast<size_t>(i)].colorName);
    EXPECT_EQ(swatch->colorIcon->color, colors->colors[static_cast<size_t>(i)].mainColor);
  }
}

TEST_F(GarageScreen, SelectingTheShownCarMarksAndSavesIt) {
  Start({{}, {}});
  Open();
  garage()->rightButton->Click();
  EXPECT_FALSE(garage()->selectedIndicator->activeSelf());
  EXPECT_TRUE(garage()->selectButton->Click());
  EXPECT_TRUE(garage()->selectedIndicator->activeSelf());
  EXPECT_EQ(manager->currentVehicleData->selectedCarId, 1);
  EXPECT_EQ(Saves(), 1);
}

TEST_F(GarageScreen, MissingModelIsReported) {
  // The second car is owned, with price 0, colour 0 and no display model.
  Start({{}, {CarType::Free, 0, 0, false}});
  Open();
  garage()->rightButton->Click();
  // Car 0's model was on show before the click. The child count is read after a frame, by which
  // time the old model must be gone and nothing may have replaced it.
  world.Frames(1);
  EXPECT_TRUE(world.Logged("Car prefab is missing for Car1"));
  EXPECT_FALSE(garage()->currentCarModel());
  EXPECT_EQ(garage()->carParentTransform->transform().childCount(), 0);
}

// With no rows there is no valid position to show, so opening must end in a log line and a null
// current vehicle, not in an index into an empty list.
TEST_F(GarageScreen, EmptyGarageIsReported) {
  Start({});
  Open();
  EXPECT_TRUE(world.Logged("No vehicles found!"));
  EXPECT_EQ(garage()->currentVehicle(), nullptr);
}

}  // namespace
}  // namespace garage_test
