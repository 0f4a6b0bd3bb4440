/*
 * Checks how a car gets its paint, engine volume and top speed. Enabling a car applies the saved
 * colour to the shared material, while random AI colours and multiplayer colours go to a copy
 * owned by the one renderer. Most tests spawn cars from the roster's templates and compare what
 * they show with the colour list, which tells the two kinds of painting apart. The sound test
 * needs a settings manager as well, and the palette test needs no world at all.
 */
#include "GarageFixture.h"
#include "core/SettingsManager.h"
#include "garage/VehicleColorPalette.h"
#include "vehicle/CarController.h"

namespace garage_test {
namespace {

class GaragePaint : public GarageTest {
 protected:
  // carId is used as a roster position and must be in range. The roster's templates carry no
  // controller, so it is added to the new instance on request.
  engine::Ref<engine::GameObject> Spawn(int carId, bool withController = false) {
    auto go = engine::Instantiate(*roster->availableVehicles[static_cast<size_t>(carId)].SinglePlayerPrefab);
    if (withController) {
      engine::BuildScope build;
      go->AddComponent<vehicle::CarController>();
    }
    return go;
  }
  static engine::Ref<game::VehicleCustomization> Paint(const engine::Ref<engine::GameObject>& go) {
    return go->GetComponent<game::VehicleCustomization>();
  }
  static engine::Color Shown(const engine::Ref<engine::GameObject>& go) {
    auto r = go->GetComponent<engine::Renderer>();
    // The renderer's own copy wins over the shared material. Asking hasOwnMaterial first means
    // material() is called just when a copy already exists.
    return (r->hasOwnMaterial() ? r->material() : r->sharedMaterial)->color;
  }
};

TEST_F(GaragePaint, EnablingPaintsTheSharedMaterialWithTheSavedColour) {
  Start({{}, {game::CarType::Free, 0, 3}});
  auto model = engine::Instantiate(*roster->availableVehicles[1].modelObject);
  // No frame runs between creating the model and this check, so the paint has to be applied during
  // Instantiate.
  EXPECT_EQ(ColorOf(*model), colors->colors[3].mainColor);

  // Re-enabling after a colour change paints again.
  manager->CustomizeVehicle(1, 6);
  // CustomizeVehicle changes the record; switching the model off and on is what must bring the new
  // colour 6 onto it.
  model->SetActive(false);
  model->SetActive(true);
  EXPECT_EQ(ColorOf(*model), colors->colors[6].mainColor);
}

TEST_F(GaragePaint, MissingRendererIsReported) {
  Start({{}});
  {
    engine::BuildScope build;
    engine::CreateGameObject("Bare")->AddComponent<game::VehicleCustomization>();
  }
  EXPECT_TRUE(world.Logged("Car Material is not assigned in VehicleCustomization!"));
}

TEST_F(GaragePaint, AICarsFromOneTemplateKeepTheirOwnColours) {
  Start({{}});
  auto a = Spawn(0);
  auto b = Spawn(0);
  const auto shared = a->GetComponent<engine::Renderer>()->sharedMaterial;
  // Copied by value, so later changes to the material would show up in the comparison after the
  // draws.
  const engine::Color saved = shared->color;

  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) {
    const int ia = Paint(a)->ApplyRandomColorToAICar();
    const int ib = Paint(b)->ApplyRandomColorToAICar();
    ASSERT_GE(ia, 0);
    ASSERT_LT(ia, 8);
    // Both cars are checked after both were painted. If they painted the shared material, car a
    // would show the colour drawn for b whenever the draws differ.
    EXPECT_EQ(Shown(a), colors->colors[static_cast<size_t>(ia)].mainColor);
    EXPECT_EQ(Shown(b), colors->colors[static_cast<size_t>(ib)].mainColor);
    drawn.push_back(ia);
    drawn.push_back(ib);
  }
  EXPECT_EQ(world->log().Count("Colour randomized "), 12);
  // Twelve colours were drawn, two in each of six rounds; the check fails if all of them equal the
  // first.
  EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn[0]), static_cast<long>(drawn.size()));
  EXPECT_EQ(shared->color, saved);  // a display model keeps the saved colour

  // A repaint reuses the car's one copy.
  auto* copy = a->GetComponent<engine::Renderer>()->material().get();
  Paint(a)->ApplyColorToMP(5);
  Paint(a)->ApplyColorToMP(2);
  EXPECT_EQ(a->GetComponent<engine::Renderer>()->material().get(), copy);
  EXPECT_EQ(Shown(a), colors->colors[2].mainColor);
  EXPECT_EQ(world->log().Count("Colour randomized "), 12);
}

TEST_F(GaragePaint, OneColourListAlwaysDrawsZero) {
  // Replaced before Start, because the manager is given the list when it is made.
  colors = MakeColors(1);
  Start({{}});
  auto car = Spawn(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Paint(car)->ApplyRandomColorToAICar(), 0);
  EXPECT_EQ(world->log().Count("Colour randomized "), 3);
}

TEST_F(GaragePaint, ColourOutsideTheListLeavesThePaint) {
  Start({{}});
  auto car = Spawn(0);
  const engine::Color before = Shown(car);
  Paint(car)->ApplyColorToMP(8);
  EXPECT_EQ(Shown(car), before);
  // Refusing index 8 must happen before a material copy is made, so the car still uses the shared
  // one.
  EXPECT_FALSE(car->GetComponent<engine::Renderer>()->hasOwnMaterial());
}

TEST_F(GaragePaint, EngineSoundFollowsTheEffectsVolume) {
  Start({{}});
  auto car = Spawn(0, true);
  auto controller = car->GetComponent<vehicle::CarController>();
  world.Frames(1);  // no settings yet: left as authored
  // A default-constructed controller supplies the expected value, so the test does not repeat the
  // number.
  EXPECT_FLOAT_EQ(controller->idleEngineSoundVolume, vehicle::CarController{}.idleEngineSoundVolume);

  {
    engine::BuildScope build;
    engine::CreateGameObject("Settings")->AddComponent<game::SettingsManager>()->defaultSettings =
        game::DefaultSettingsAsset();
  }
  for (float v : {0.0f, 0.3f, 1.0f}) {
    game::SettingsManager::Instance->UpdateVolume(v);
    world.Frames(1);
    EXPECT_FLOAT_EQ(controller->maxEngineSoundVolume, v);
    EXPECT_FLOAT_EQ(controller->idleEngineSoundVolume, v);
    // Volume 0 must switch collision audio off, while 0.3 and 1.0 switch it back on.
    EXPECT_EQ(controller->useCollisionAudio, v > 0);
  }

  // A car switched off misses the change and takes it when back; a car gone hears nothing.
  car->SetActive(false);
  game::SettingsManager::Instance->UpdateVolume(0.6f);
  // 1.0 is the last value from the loop; the change to 0.6 has not reached the inactive car.
  EXPECT_FLOAT_EQ(controller->maxEngineSoundVolume, 1.0f);
  car->SetActive(true);
  EXPECT_FLOAT_EQ(controller->maxEngineSoundVolume, 0.6f);
  engine::Destroy(*car);
  world.Frames(1);
  // Nothing is asserted after this: the test passes if a volume change with the car destroyed runs
  // through without failing.
  game::SettingsManager::Instance->UpdateVolume(0.2f);
  world.Frames(1);
}

TEST_F(GaragePaint, SetVehicleSpeedTakesTheSavedSpeed) {
  Start({{}, {}});
  auto car = Spawn(1, true);
  Paint(car)->SetVehicleSpeed();
  // Car 1 was built with speed 120 + 40 * 1 = 160.
  EXPECT_FLOAT_EQ(car->GetComponent<vehicle::CarController>()->topSpeed(), 160.0f);
}

// Indexes below the palette give its first colour and those above give its last: -5 matches 0, and
// 12 matches 9.
TEST(GaragePalette, LookupIsClamped) {
  const struct {
    int index;
    engine::Color colour;
  } cases[] = {{-5, engine::Color::White()},
               {0, engine::Color::White()},
               {5, engine::Color::Yellow()},
               {9, {0.5f, 0, 0.5f, 1}},
               {12, {0.5f, 0, 0.5f, 1}}};
  for (const auto& c : cases) EXPECT_EQ(game::VehicleColorPalette::GetColorByIndex(c.index), c.colour) << c.index;
}

}  // namespace
}  // namespace garage_test
