/*
 * Checks the smaller vehicle components around the car: settings, touch control, scene manager and
 * dashboard, follow camera and car audio. A test that needs objects makes its own TestWorld first,
 * because Settings() and CreateGameObject() take no world and work on the current one. The audio
 * test goes further and drives a car into a wall to see whether settings and controller fields
 * reach the sounds.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "CarRig.h"
#include "engine/Render.h"
#include "support/TestWorld.h"
#include "vehicle/CarAudio.h"
#include "vehicle/DashboardBase.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/GlobalSettings.h"
#include "vehicle/TouchControl.h"
#include "vehicle/VehicleSceneManager.h"

namespace {

using engine::Vec3;
using vehicle::TouchControlMode;

struct ModeCase {
  TouchControlMode mode;
  const char* name;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class VehicleModeName : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VehicleModeName, IsPrintable) { EXPECT_EQ(vehicle::ModeName(GetParam().mode), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(Modes, VehicleModeName,
                         ::testing::Values(ModeCase{TouchControlMode::TouchScreen, "TouchScreen"},
                                           ModeCase{TouchControlMode::SteeringWheel, "SteeringWheel"},
                                           ModeCase{TouchControlMode::Gyro, "Gyro"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(VehicleSettings, EachWorldKeepsItsOwn) {
  support::TestWorld a;
  vehicle::Settings().controlMode = TouchControlMode::Gyro;
  vehicle::Settings().maxCrashSoundVolume = 0.25f;
  // Making b switches the current world, so Settings() now gives b's defaults. Run makes a current
  // for the callback, which shows that a's Gyro was kept.
  support::TestWorld b;  // current now
  EXPECT_EQ(vehicle::Settings().controlMode, TouchControlMode::TouchScreen);
  EXPECT_FLOAT_EQ(vehicle::Settings().maxCrashSoundVolume, 1.0f);
  a.world().Run([] { EXPECT_EQ(vehicle::Settings().controlMode, TouchControlMode::Gyro); });
}

TEST(VehicleTouchControl, ValueStaysWithinZeroToOne) {
  support::TestWorld world;
  auto control = engine::CreateGameObject("Throttle")->AddComponent<vehicle::TouchControl>();
  // NaN must give 0. A plain clamp would let it through, since each ordered comparison with NaN is
  // false.
  const struct {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    control->SetValue(c.in);
    EXPECT_FLOAT_EQ(control->value(), c.out) << c.in;
  }
  control->Press();
  EXPECT_FLOAT_EQ(control->value(), 1.0f);
  control->Release();
  EXPECT_FLOAT_EQ(control->value(), 0.0f);
}

// Adds nothing, so the test sees the base class's own lookups.
class Dashboard : public vehicle::DashboardBase {};

TEST(VehicleSceneManager, DashboardSeesTheActivePlayerCar) {
  support::TestWorld world;
  auto dashboard = engine::CreateGameObject("Dashboard")->AddComponent<Dashboard>();
  EXPECT_FALSE(dashboard->activePlayerCar());
  auto manager = engine::CreateGameObject("Manager")->AddComponent<vehicle::VehicleSceneManager>();
  EXPECT_EQ(dashboard->sceneManager(), manager);
  auto car = vehicle_rig::MakeCar({0, 0, 0});
  manager->activePlayerCar = car.controller;
  EXPECT_EQ(dashboard->activePlayerCar(), car.controller);

  // No car is set on this manager, so the dashboard must read empty although the first manager
  // still holds one.
  auto later = engine::CreateGameObject("Manager2")->AddComponent<vehicle::VehicleSceneManager>();
  EXPECT_EQ(dashboard->sceneManager(), later);  // the newer scene's manager takes over
  EXPECT_FALSE(dashboard->activePlayerCar());
}

TEST(VehicleFollowCamera, SettlesBehindAndAboveItsTarget) {
  support::TestWorld world;
  auto car = vehicle_rig::MakeCar({10, 0, 10});
  auto camera = engine::CreateGameObject("Camera")->AddComponent<vehicle::FollowCamera>();
  camera->SetTarget(car.controller);
  world.Seconds(3);
  // For a car facing +z this is (10, height, 10 - distance).
  const Vec3 expected = Vec3{10, 0, 10} - car.forward() * camera->distance + Vec3::Up() * camera->height;
  EXPECT_LT(Vec3::Distance(camera->transform().position(), expected), 0.05f);
  // 0.8 is about 37 degrees off the car's heading, which leaves room for the camera to tilt down
  // at it.
  EXPECT_GT(Vec3::Dot(camera->transform().forward(), car.forward()), 0.8f);
}

class VehicleCarAudio : public ::testing::TestWithParam<bool> {};

TEST_P(VehicleCarAudio, CrashSoundsOnlyWithCollisionAudio) {
  support::TestWorld world;
  vehicle::Settings().maxCrashSoundVolume = 0.5f;
  auto car = vehicle_rig::MakeCar({0, 0, 0});
  engine::Ref<vehicle::CarAudio> audio;
  {
    engine::BuildScope build;
    audio = car.object->AddComponent<vehicle::CarAudio>();
    // Both sources sit on one object, so each is assigned by hand; that happens before the scope
    // closes, so the audio has them when it comes to life.
    audio->engineSound = car.object->AddComponent<engine::AudioSource>();
    audio->crashSound = car.object->AddComponent<engine::AudioSource>();
  }
  car.controller->useCollisionAudio = GetParam();
  vehicle::Settings().maxCrashSoundVolume = 0.4f;  // changed after the audio came to life
  {
    engine::BuildScope build;
    auto wall = engine::CreateGameObject("Wall");
    wall->transform().SetPosition({0, 0, 30});
    wall->AddComponent<engine::BoxCollider>()->size = {20, 2, 1};
  }
  car.controller->SetInput({1, 0, 0, 0, 0, 0});
  world.Seconds(1);
  EXPECT_TRUE(audio->engineSound->isPlaying());
  EXPECT_GE(audio->engineSound->volume, car.controller->idleEngineSoundVolume);
  EXPECT_LE(audio->engineSound->volume, car.controller->maxEngineSoundVolume);
  // After one second the car must still be short of the wall, whose near face is at z = 29.5.
  EXPECT_FALSE(audio->crashSound->isPlaying());
  world.Seconds(4);  // into the wall
  EXPECT_EQ(audio->crashSound->isPlaying(), GetParam());
  if (GetParam()) {
    EXPECT_GT(audio->crashSound->volume, 0.0f);
    EXPECT_LE(audio->crashSound->volume, 0.5f);
    // A volume between 0.4 and 0.5 would mean the limit was captured when the audio was built, not
    // read again for the crash.
    EXPECT_LE(audio->crashSound->volume, 0.4f);
  }
}

INSTANTIATE_TEST_SUITE_P(CollisionAudio, VehicleCarAudio, ::testing::Bool(),
                         [](const auto& caseInfo) { return std::string(caseInfo.param ? "On" : "Off"); });

}  // namespace
