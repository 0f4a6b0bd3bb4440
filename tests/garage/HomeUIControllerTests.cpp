/*
 * Checks which car model stands on the home panel's stage as the panel is enabled, disabled and
 * enabled again. Build creates the panel switched off, so each test picks the moment of the first
 * enable after the manager exists. Children are counted after a frame has run, so that replaced
 * models have had time to leave.
 */
#include "GarageFixture.h"
#include "content/garage/Garage.h"
#include "garage/HomeUIController.h"

namespace garage_test {
namespace {

class GarageHome : public GarageTest {
 protected:
  void Build(bool stageShown) {
    engine::BuildScope build;
    home = engine::CreateGameObject("HomePanel");
    home->SetActive(false);
    view = content::BuildHomeCarView(*home);
    view.stage->SetActive(stageShown);
  }
  engine::Transform& Stage() { return view.stage->transform(); }

  engine::Ref<engine::GameObject> home;
  content::HomeCarView view;
};

TEST_F(GarageHome, EnablingTwiceLeavesOneModel) {
  Start({{}});
  Build(false);
  home->SetActive(true);
  home->SetActive(false);
  home->SetActive(true);
  world.Frames(1);
  ASSERT_EQ(Stage().childCount(), 1);
  EXPECT_TRUE(view.stage->activeSelf());
  EXPECT_EQ(Stage().GetChild(0).localPosition(), engine::Vec3{});
  // A direct reload while the panel is shown must replace the model too, not add a second one.
  view.view->LoadCar();
  world.Frames(1);
  EXPECT_EQ(Stage().childCount(), 1);
}

TEST_F(GarageHome, ShowsTheNewlySelectedCarInItsSavedColour) {
  Start({{}, {}});
  Build(false);
  home->SetActive(true);
  // Both changes happen while the old model is on show; the test expects them after the panel is
  // next enabled. Car 1 is owned by default, which both calls require.
  manager->SelectCar(1);
  manager->CustomizeVehicle(1, 5);
  home->SetActive(false);
  home->SetActive(true);
  world.Frames(1);
  ASSERT_EQ(Stage().childCount(), 1);
  auto& model = Stage().GetChild(0).gameObject();
  EXPECT_EQ(model.GetComponent<game::VehicleCustomization>()->carId, 1);
  EXPECT_EQ(ColorOf(model), colors->colors[5].mainColor);
}

TEST_F(GarageHome, DisablingHidesAStageThatWasShownBeforehand) {
  Start({{}});
  Build(true);
  home->SetActive(true);
  home->SetActive(false);
  EXPECT_FALSE(view.stage->activeSelf());
}

TEST_F(GarageHome, NoSelectedCarShowsNothing) {
  // The roster holds just id 0, so selected id 3 matches no car.
  Start({{}}, 3);
  Build(false);
  home->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(Stage().childCount(), 0);
  EXPECT_TRUE(world.Logged("No selected car to show."));
}

}  // namespace
}  // namespace garage_test
