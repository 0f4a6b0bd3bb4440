/*
 * Checks the smaller parts around a race on the rig's bare track instead of a loaded map:
 * difficulty speeds, touch controls, dashboard, HUD texts, result rows and panels. The tests build
 * the objects they need inside a build scope and wire their fields by hand. Most then run a frame,
 * so that the components can act, and read the result from the waypoints, the car or the labels.
 * The HUD tests at the end call its methods directly, which take effect at once.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "race/DifficultyManager.h"
#include "race/EDUI.h"
#include "race/RecieveExternalInput.h"
#include "ui/Slider.h"
#include "vehicle/TouchControl.h"
#include "vehicle/VehicleSceneManager.h"

namespace race_test {
namespace {

using RaceWidgets = RaceRig;

// A waypoint listed as both fast and slow ends up with the slow speed, so Easy gives waypoint 2 a
// speed of 50 and not 100. The value 7 matches no difficulty and leaves all speeds at the authored
// 150.
TEST_F(RaceWidgets, DifficultySetsTargetSpeeds) {
  struct Case {
    int difficulty;
    float fast, slow, both;
  };
  // Waypoint 0 is fast, 1 slow, 2 listed in both, 3 in neither (authored 150).
  const Case cases[] = {{0, 100, 50, 50}, {1, 130, 65, 65}, {2, 160, 80, 80}, {7, 150, 150, 150}};
  for (const Case& c : cases) {
    // Puts back the authored speed, as the previous case has already rewritten these same
    // waypoints.
    for (auto& w : container->waypoints) w->targetSpeed = 150;
    data->difficulty = static_cast<game::Difficulty>(c.difficulty);
    {
      engine::BuildScope build;
      auto d = engine::CreateGameObject("Difficulty")->AddComponent<game::DifficultyManager>();
      d->data = data;
      // Each pair holds the fast speed first and the slow one second.
      d->lowDifficulty = {100, 50};
      d->midDifficulty = {130, 65};
      d->highDifficulty = {160, 80};
      d->highSpeedWaypoints = {container->waypoints[0], container->waypoints[2]};
      d->slowSpeedWaypoints = {container->waypoints[1], container->waypoints[2]};
    }
    world.Frames(1);
    EXPECT_EQ(container->waypoints[0]->targetSpeed, c.fast) << c.difficulty;
    EXPECT_EQ(container->waypoints[1]->targetSpeed, c.slow) << c.difficulty;
    EXPECT_EQ(container->waypoints[2]->targetSpeed, c.both) << c.difficulty;
    EXPECT_EQ(container->waypoints[3]->targetSpeed, 150) << c.difficulty;
  }
}

struct Controls {
  engine::Ref<vehicle::TouchControl> throttle, handbrake, brake, right, left, boost;
};

// Follows values from the touch controls through the input component into the car's controller.
TEST_F(RaceWidgets, OnScreenControlsDriveTheCar) {
  Controls k;
  engine::Ref<game::RecieveExternalInput> input;
  auto car = AddCar(true);
  {
    engine::BuildScope build;
    auto panel = engine::CreateGameObject("Controls");
    auto make = [&](const char* name) {
      return engine::CreateGameObject(name, &panel->transform())->AddComponent<vehicle::TouchControl>();
    };
    k = {make("Throttle"), make("Handbrake"), make("Brake"), make("Right"), make("Left"), make("Boost")};
  }
  input = car->gameObject().AddComponent<game::RecieveExternalInput>();
  input->throttle = k.throttle;
  input->handbrake = k.handbrake;
  input->brake = k.brake;
  input->steerRight = k.right;
  input->steerLeft = k.left;
  input->boost = k.boost;
  world.Frames(1);
  auto controller = car->GetComponent<vehicle::CarController>();
  // The input component has switched the controller to external input by the end of its first
  // frame.
  EXPECT_TRUE(controller->externalInput);

  struct Case {
    float right, left, steer;
  };
  // Steering is right minus left: 1 and 0.3 give 0.7, two full presses cancel out, and left alone
  // gives -1.
  const Case cases[] = {{1, 0.3f, 0.7f}, {1, 1, 0}, {0, 1, -1}, {0.5f, 0, 0.5f}};
  for (const Case& c : cases) {
    k.right->SetValue(c.right);
    k.left->SetValue(c.left);
    k.throttle->SetValue(0.8f);
    k.brake->SetValue(0.1f);
    k.handbrake->SetValue(1);
    k.boost->SetValue(0.5f);
    // One frame is enough for the values to reach both the input component and the controller.
    world.Frames(1);
    const vehicle::CarInput in = input->lastInput();
    EXPECT_FLOAT_EQ(in.steerInput, c.steer) << c.right << "-" << c.left;
    EXPECT_FLOAT_EQ(in.throttleInput, 0.8f);
    EXPECT_FLOAT_EQ(in.brakeInput, 0.1f);
    EXPECT_FLOAT_EQ(in.handbrakeInput, 1);
    EXPECT_FLOAT_EQ(in.boostInput, 0.5f);
    // No control is wired for the clutch, so it stays at zero.
    EXPECT_FLOAT_EQ(in.clutchInput, 0);
    EXPECT_FLOAT_EQ(controller->steerInput(), c.steer);
  }
}

// The dashboard finds its car through the scene manager's active player car, and follows it only
// while that car can be controlled.
TEST_F(RaceWidgets, DashboardFollowsTheControlledPlayerCar) {
  auto car = AddCar(true);
  auto controller = car->GetComponent<vehicle::CarController>();
  engine::Ref<game::EDUI> dash;
  engine::Ref<engine::GameObject> needle;
  {
    engine::BuildScope build;
    engine::CreateGameObject("SceneManager")->AddComponent<vehicle::VehicleSceneManager>()->activePlayerCar =
        controller;
    auto go = engine::CreateGameObject("Dashboard");
    dash = go->AddComponent<game::EDUI>();
    dash->speed = Label("Speed", *go);
    auto rpm = engine::CreateGameObject("Rpm", &go->transform())->AddComponent<ui::Slider>();
    // The slider shows engine speed divided by 50, so its range of 200 reaches up to 10000 rpm.
    rpm->SetRange(0, 200);
    dash->rpmSlider = rpm;
    needle = engine::CreateGameObject("Needle", &go->transform());
    dash->speedNiddle = needle;
  }
  auto rb = car->GetComponent<engine::Rigidbody>();
  rb->SetVelocity({0, 0, 7.4f / 3.6f});  // 7.4 km/h
  world.Frames(1);
  // Set again because the frame before may have changed the speed, and the checks below need it
  // close to 7.4 km/h.
  rb->SetVelocity({0, 0, 7.4f / 3.6f});
  world.Frames(1);
  ASSERT_NEAR(controller->speed(), 7.4f, 0.05f);
  // The text has two digits and no decimals, so 7.4 reads "07".
  EXPECT_EQ(dash->speed->text, "07");
  // The needle turns one degree backwards per km/h. Euler angles are read from 0 to 360, so 7.4
  // km/h shows as 352.6 and not as -7.4.
  EXPECT_NEAR(needle->transform().eulerAngles().z, 360 - controller->speed(), 0.05f);
  EXPECT_NEAR(dash->rpmSlider->value(), controller->engineRPM() / 50, 1e-3);

  controller->canControl = false;  // after the finish: the dashboard keeps its values
  // 30 m/s is 108 km/h, so a dashboard that still followed the car would show a clearly different
  // text.
  rb->SetVelocity({0, 0, 30});
  world.Frames(2);
  EXPECT_EQ(dash->speed->text, "07");
}

TEST_F(RaceWidgets, HudTexts) {
  // Moves the clock far enough on that a lap begun 65 seconds ago has a start time above zero.
  world.Seconds(70);
  // A start time of zero means that no lap is running and shows as "0:0:0", although 70 seconds
  // have passed. In both counters the total is passed before the current value: 3, 1 gives "1/3"
  // and 4, 2 gives "2/4".
  hud->VisualizeData(0, 3, 1, 4, 2);
  EXPECT_EQ(hud->lapTimer->text, "0:0:0");
  EXPECT_EQ(hud->lapCount->text, "1/3");
  EXPECT_EQ(hud->positionCounter->text, "2/4");
  hud->VisualizeData(engine::Time::time() - 65.042, 3, 1, 4, 2);
  // 65.042 s is 1 minute, 5 seconds and 42 milliseconds, written without leading zeros.
  EXPECT_EQ(hud->lapTimer->text, "1:5:42");
}

// Rows keep the order of the calls and are not sorted. Each one logs two lines, which is why the
// log is cleared first.
TEST_F(RaceWidgets, ResultRowsStackInCallOrder) {
  world->log().Clear();
  hud->AddRaceEndData(1, "Ria", 65.042, 500);
  hud->AddRaceEndData(2, "Bot_3", 70, 300);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"1", "Ria", "1:5:42", "+ 500"}));
  EXPECT_EQ(RowTexts(1)[1], "Bot_3");
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Spawned", "Set up", "Spawned", "Set up"}));
}

TEST_F(RaceWidgets, PanelsAndResetButton) {
  EXPECT_FALSE(hud->resetButton->activeSelf());  // hidden until "Begin"
  hud->ShowReset();
  EXPECT_TRUE(hud->resetButton->activeSelf());
  // The network message replaces the pause and controller panels.
  hud->ShowDisconnectionIssue();
  EXPECT_TRUE(hud->netIssuePanel->activeSelf());
  EXPECT_FALSE(hud->pausePanel->activeSelf());
  EXPECT_FALSE(hud->controllerPanel->activeSelf());
}

}  // namespace
}  // namespace race_test
