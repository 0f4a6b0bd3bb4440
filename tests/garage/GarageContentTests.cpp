/*
 * Checks the garage's assets and the objects built from them. The first test follows each roster
 * row into its templates and compares the two, the second builds the menu pieces in one scope and
 * runs them for a few frames, and the third starts a world on an edited copy of one asset file.
 * Assets are asked for while a world is alive, since each world has its own. Tests of sound
 * content also require an empty error log.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "GarageFixture.h"
#include "content/garage/Garage.h"
#include "race/Vehicle.h"
#include "vehicle/CarController.h"

namespace garage_test {
namespace {

namespace fs = std::filesystem;

TEST(GarageContent, RosterMeetsTheAuthoringRules) {
  support::TestWorld world;
  const auto roster = content::PlayerVehiclesAsset();
  EXPECT_EQ(content::PlayerVehiclesAsset(), roster);  // one asset per world
  const auto& cars = roster->availableVehicles;
  ASSERT_GE(cars.size(), 6u);
  EXPECT_EQ(cars[0].carType, game::CarType::Free);
  EXPECT_EQ(roster->selectedCarId, 0);
  // Each starts at the opposite limit, so the final checks hold only if one car has a speed of
  // exactly 120 and another exactly 400.
  int slowest = 400, fastest = 120;
  for (size_t i = 0; i < cars.size(); ++i) {
    const auto& car = cars[i];
    SCOPED_TRACE(car.vehicleName);
    EXPECT_EQ(car.vehicleId, static_cast<int>(i));
    EXPECT_FALSE(car.vehicleName.empty());
    if (i > 0) {
      EXPECT_NE(car.carType, game::CarType::Free);
      EXPECT_GT(car.price, 0);
    }
    EXPECT_GE(car.speed, 120);
    EXPECT_LE(car.speed, 400);
    slowest = std::min(slowest, car.speed);
    fastest = std::max(fastest, car.speed);
    for (float stat : {car.acceleration, car.control, car.fuel, car.integrity}) {
      EXPECT_GE(stat, 0.0f);
      EXPECT_LE(stat, 1.0f);
    }
    for (const auto& t : {car.SinglePlayerPrefab, car.MultiplayerPrefab, car.modelObject}) {
      // Has to stop the test on failure, because the next line dereferences the template.
      ASSERT_TRUE(t);
      auto asset = engine::TemplateAsset(*t);
      auto paint = asset->GetComponent<game::VehicleCustomization>();
      ASSERT_TRUE(paint) << t->name();
      // Ties the template to its row: two cars with swapped templates would pass the other checks
      // in this loop but fail here.
      EXPECT_EQ(paint->carId, car.vehicleId);
      EXPECT_TRUE(paint->carMaterial);
    }
    for (const auto& t : {car.SinglePlayerPrefab, car.MultiplayerPrefab}) {
      auto controller = engine::TemplateAsset(*t)->GetComponent<vehicle::CarController>();
      ASSERT_TRUE(controller);
      // The speed in the roster and the one the car drives with are held in two places and must
      // agree.
      EXPECT_FLOAT_EQ(controller->topSpeed(), static_cast<float>(car.speed));
    }
    EXPECT_TRUE(engine::TemplateAsset(*car.SinglePlayerPrefab)->GetComponent<game::Vehicle>());
    // The model is for display only, so it must not carry the driving component.
    EXPECT_FALSE(engine::TemplateAsset(*car.modelObject)->GetComponent<vehicle::CarController>());
  }
  EXPECT_EQ(slowest, 120);
  EXPECT_EQ(fastest, 400);

  const auto colours = content::VehicleColorsAsset();
  EXPECT_GE(colours->colors.size(), 8u);
  for (const auto& c : colours->colors) EXPECT_FALSE(c.colorName.empty());
  // The cast turns a negative index into a huge one, so this single comparison covers both ends of
  // the range.
  for (const auto& car : cars) EXPECT_LT(static_cast<size_t>(car.colorIndex), colours->colors.size());
  EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

// The main menu places the manager, the garage and the home view in one scene build.
TEST(GarageContent, MenuPiecesWorkTogetherInOneBuild) {
  support::TestWorld world;
  content::GaragePanel garage;
  content::HomeCarView home;
  {
    engine::BuildScope build;
    auto canvas = engine::CreateGameObject("Canvas");
    auto homePanel = engine::CreateGameObject("HomePanel", &canvas->transform());
    home = content::BuildHomeCarView(*homePanel);
    garage = content::BuildGaragePanel(canvas->transform());
    // Built after both views, so neither can count on finding the manager while it is being built
    // itself.
    content::BuildPlayerVehicleManager();
  }
  world.Frames(1);
  ASSERT_TRUE(game::PlayerVehicleManager::Instance);
  EXPECT_TRUE(home.stage->activeSelf());
  // Exactly one child: the stage shows the selected car's model and no second one beside it.
  ASSERT_EQ(home.stage->transform().childCount(), 1);
  EXPECT_EQ(home.stage->transform().GetChild(0).gameObject().name(), "Hatch Sprint Model");
  EXPECT_FALSE(garage.panel->activeSelf());

  // The panel starts hidden and has to be active for a frame before its data is loaded and its
  // buttons are counted.
  garage.panel->SetActive(true);
  world.Frames(1);
  garage.garage->LoadData();
  EXPECT_EQ(garage.garage->carNameText->text, "Hatch Sprint");
  EXPECT_EQ(garage.garage->colorButtonParent->transform().childCount(),
            static_cast<int>(content::VehicleColorsAsset()->colors.size()));
  EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

// One damaged field of the roster or colour asset per row: the asset is refused whole
// with an error naming the file and the field, and no car is built from it.
TEST(GarageContent, DamagedAssetFieldIsRefusedNamingFileAndField) {
  struct Case {
    const char* file;
    // A JSON pointer into the file, while field is the name used in the error. They can differ in
    // depth: damage at /colors/1/mainColor/0 is reported for the whole colour,
    // colors[1].mainColor.
    const char* pointer;
    engine::Json value;
    const char* field;  // what the error names
  };
  // 1e308 fits a double but not a float, so it parses and must be caught when narrowed. Speed
  // 5000, selection 99 and the empty lists have the right type and fail on their value alone.
  const Case cases[] = {
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/2/acceleration", 1e308,
       "availableVehicles[2].acceleration"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/1/control", -1e308, "availableVehicles[1].control"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/0/speed", 5000, "availableVehicles[0].speed"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/3/price", "abc", "availableVehicles[3].price"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/4/carType", 7, "availableVehicles[4].carType"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles/0/vehicleName", 12, "availableVehicles[0].vehicleName"},
      {content::kPlayerVehiclesAssetPath, "/selectedCarId", 99, "selectedCarId"},
      {content::kPlayerVehiclesAssetPath, "/availableVehicles", engine::Json::array(), "availableVehicles"},
      {content::kVehicleColorsAssetPath, "/colors/1/mainColor/0", 1e39, "colors[1].mainColor"},
      {content::kVehicleColorsAssetPath, "/colors/0/colorName", nullptr, "colors[0].colorName"},
      {content::kVehicleColorsAssetPath, "/colors", engine::Json::array(), "colors"},
  };
  fs::path source;
  {
    // The content path is read while a world exists. This one ends before the cases start, each of
    // which makes its own.
    support::TestWorld probe;
    source = engine::Application::contentPath();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    support::TempDir content;
    engine::Json asset = [&] {
      std::ifstream in(source / c.file);
      return engine::Json::parse(in);
    }();
    asset[engine::Json::json_pointer(c.pointer)] = c.value;
    fs::create_directories((content.path() / c.file).parent_path());
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // world reads it. Its directory is made first because ofstream does not create one.
    std::ofstream(content.path() / c.file) << asset.dump();
    engine::WorldConfig config;
    config.contentDir = content.path();
    support::TestWorld world(config);
    const bool roster = std::string_view(c.file) == content::kPlayerVehiclesAssetPath;
    // Only the edited asset is asked for: the temporary directory holds no other file, and a
    // second load could add its own error to the one counted below.
    EXPECT_TRUE(roster ? content::PlayerVehiclesAsset()->availableVehicles.empty()
                       : content::VehicleColorsAsset()->colors.empty());
    const auto errors = world.LogLines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace garage_test
