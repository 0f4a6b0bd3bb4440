/*
 * Drives simulated cars through a test world and checks what the vehicle controller reports and
 * how the body moves. A test builds cars with MakeCar, sets tuning and input on the controller,
 * steps the world by frames or seconds, then reads speed, gear, nitrous, impact speed or position.
 * Input given through SetInput stays in force until replaced, while an OverrideInput record holds
 * for one frame, so the order of these calls and the frame steps matters. Several tests run a
 * second car far to the side, as a reference that goes through the same steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "CarRig.h"
#include "support/TestWorld.h"
#include "vehicle/CarInput.h"

namespace {

using engine::Vec3;
using vehicle::CarInput;
using vehicle_rig::Car;
using vehicle_rig::MakeCar;

constexpr float kKmh = 3.6f;

// Signed along the car's nose: negative when it rolls backward, zero for a pure sideways slide.
// The controller's speed() is a magnitude and can't show either.
float ForwardSpeed(const Car& car) { return Vec3::Dot(car.body->velocity(), car.forward()); }

CarInput Throttle(float t) {
  CarInput in;
  in.throttleInput = t;
  return in;
}

class VehicleCar : public ::testing::Test {
 protected:
  support::TestWorld world;
};

// ---- control flag ----

struct IgnoredInput {
  const char* name;
  CarInput input;
};
// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const IgnoredInput& c, std::ostream* os) { *os << c.name; }

class VehicleCarControlOff : public VehicleCar, public ::testing::WithParamInterface<IgnoredInput> {};

TEST_P(VehicleCarControlOff, IgnoresInputAndCoasts) {
  Car driven = MakeCar({0, 0, 0});
  Car reference = MakeCar({100, 0, 0});
  for (Car* car : {&driven, &reference}) car->controller->canControl = false;
  driven.controller->SetInput(GetParam().input);
  world.Frames(1);
  for (Car* car : {&driven, &reference}) car->body->SetVelocity({0, 0, 20});
  world.Frames(120);

  EXPECT_EQ(driven.controller->inputs(), CarInput{});
  EXPECT_LT(ForwardSpeed(driven), 20.0f);  // drag, nothing else
  EXPECT_GT(ForwardSpeed(driven), 15.0f);
  // Both cars lose speed to drag, so the range above could hide a faint pull from the throttle or
  // brake. Matching an input-free car within 0.001 rules that out.
  EXPECT_NEAR(ForwardSpeed(driven), ForwardSpeed(reference), 1e-3f);
  EXPECT_NEAR(driven.position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(driven.position().z, reference.position().z, 1e-2f);
  EXPECT_FLOAT_EQ(driven.controller->nitrous(), 100.0f);
}

// The initialisers are positional: throttle, brake, steer, a fourth value left at 0 here,
// handbrake, boost. The names become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, VehicleCarControlOff,
                         ::testing::Values(IgnoredInput{"Throttle", {1, 0, 0, 0, 0, 0}},
                                           IgnoredInput{"Brake", {0, 1, 0, 0, 0, 0}},
                                           IgnoredInput{"Steer", {0.5f, 0, 1, 0, 0, 0}},
                                           IgnoredInput{"Handbrake", {0, 0, 0, 0, 1, 0}},
                                           IgnoredInput{"Boost", {1, 0, 0, 0, 0, 1}}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// ---- input override ----

struct OverrideCase {
  const char* name;
  bool canControl;
  bool externalInput;
  bool recordThisFrame;
  enum Expect { Own, Record, None } expect;
};
void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }

class VehicleCarOverride : public VehicleCar, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(VehicleCarOverride, InputsInForce) {
  const OverrideCase& c = GetParam();
  Car car = MakeCar({0, 0, 0});
  const CarInput own{1, 0, 0.25f, 0, 0, 0};
  // Differs from own in each field but the fourth, so a blend of the two would equal neither.
  const CarInput record{0, 1, -0.5f, 0, 1, 1};
  car.controller->canControl = c.canControl;
  car.controller->externalInput = c.externalInput;
  car.controller->SetInput(own);
  if (c.recordThisFrame) car.controller->OverrideInput(record);
  const CarInput expected = c.expect == OverrideCase::Own      ? own
                            : c.expect == OverrideCase::Record ? record
                                                               : CarInput{};
  // No frame has run, so inputs() must settle which source counts at the time of the call.
  EXPECT_EQ(car.controller->inputs(), expected);
}

// Control off beats a record, a record beats own input, and with externalInput set but no record
// the car gets zero input instead of falling back to its own.
INSTANTIATE_TEST_SUITE_P(Cases, VehicleCarOverride,
                         ::testing::Values(OverrideCase{"OwnInput", true, false, false, OverrideCase::Own},
                                           OverrideCase{"RecordReplacesOwn", true, false, true, OverrideCase::Record},
                                           OverrideCase{"ExternalWithoutRecord", true, true, false, OverrideCase::None},
                                           OverrideCase{"ExternalWithRecord", true, true, true, OverrideCase::Record},
                                           OverrideCase{"ControlOffWithRecord", false, false, true,
                                                        OverrideCase::None}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(VehicleCar, OverrideRecordCountsForOneFrameOnly) {
  Car car = MakeCar({0, 0, 0});
  Car reference = MakeCar({100, 0, 0});
  for (Car* c : {&car, &reference}) c->controller->SetInput(Throttle(1));
  world.Frames(120);
  const float before = ForwardSpeed(car);

  CarInput brake;
  brake.brakeInput = 1;
  car.controller->OverrideInput(brake);
  world.Frames(1);
  // The record is still reported after the frame that used it; the next frame, run without a new
  // OverrideInput, drops it.
  EXPECT_EQ(car.controller->inputs(), brake);
  EXPECT_LT(ForwardSpeed(car), before);                // braked in that frame's step
  EXPECT_GT(ForwardSpeed(reference), before - 1e-3f);  // the other car kept accelerating

  world.Frames(1);
  EXPECT_EQ(car.controller->inputs(), Throttle(1));  // own input back
}

// ---- speed, gears, nitrous ----

class VehicleCarTopSpeed : public VehicleCar, public ::testing::WithParamInterface<float> {};

TEST_P(VehicleCarTopSpeed, FollowsTheTopGear) {
  const float top = GetParam();
  Car car = MakeCar({0, 0, 0});
  car.controller->gears.back().maxSpeed = top;
  car.controller->SetInput(Throttle(1));
  world.Seconds(45);
  // For 250 the accepted range is 245 to 250.25: 2 percent short is allowed, but only 0.1 percent
  // over.
  EXPECT_NEAR(car.controller->speed(), top, top * 0.02f);
  EXPECT_LE(car.controller->speed(), top * 1.001f);
  // Forward gears are numbered from 0, so the last index is the top gear; reverse reads as -1.
  EXPECT_EQ(car.controller->currentGear(), static_cast<int>(car.controller->gears.size()) - 1);
  EXPECT_NEAR(car.controller->engineRPM(), car.controller->maxRPM, car.controller->maxRPM * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(RosterSpeeds, VehicleCarTopSpeed, ::testing::Values(120.0f, 250.0f, 400.0f),
                         [](const auto& caseInfo) { return "TopSpeed" + std::to_string(std::lround(caseInfo.param)); });

TEST_F(VehicleCar, SpeedIsAMagnitudeWhileReversingAndSliding) {
  Car car = MakeCar({0, 0, 0});
  CarInput reverse;
  reverse.brakeInput = 1;
  reverse.steerInput = 1;
  car.controller->SetInput(reverse);
  bool movedBackward = false;
  for (int i = 0; i < 240; ++i) {
    world.Frames(1);
    ASSERT_GE(car.controller->speed(), 0.0f);
    if (ForwardSpeed(car) < -1) movedBackward = true;
  }
  EXPECT_TRUE(movedBackward);
  EXPECT_EQ(car.controller->currentGear(), -1);
  EXPECT_NEAR(car.controller->speed(), car.controller->reverseSpeed, 2.0f);

  car.body->SetVelocity({-15, 0, 0});  // pushed sideways
  world.Frames(1);
  EXPECT_GT(car.controller->speed(), 0.0f);
}

TEST_F(VehicleCar, BoostDrainsNitrousAndRefillsAfter) {
  Car car = MakeCar({0, 0, 0});
  car.controller->SetInput({1, 0, 0, 0, 0, 1});
  world.Seconds(2);
  EXPECT_TRUE(car.controller->boosting());
  EXPECT_NEAR(car.controller->nitrous(), 100 - 2 * car.controller->nitrousDrain, 1.0f);
  world.Seconds(4);
  // Boost is still held here, so an empty tank must stay at zero and not refill in between.
  // Reaching it within 6 seconds takes a drain of at least 100 / 6, about 16.7 a second.
  EXPECT_FLOAT_EQ(car.controller->nitrous(), 0.0f);
  EXPECT_FALSE(car.controller->boosting());

  car.controller->SetInput(Throttle(1));
  world.Seconds(1);
  EXPECT_NEAR(car.controller->nitrous(), car.controller->nitrousRefill, 0.5f);
}

TEST_F(VehicleCar, BoostLiftsTheTopSpeed) {
  Car car = MakeCar({0, 0, 0});
  car.controller->gears.back().maxSpeed = 120;
  car.controller->nitrousDrain = 0;  // unlimited, to reach the boosted top
  car.controller->SetInput({1, 0, 0, 0, 0, 1});
  world.Seconds(30);
  EXPECT_GT(car.controller->speed(), 125.0f);
  EXPECT_LE(car.controller->speed(), 120 * car.controller->nitrousBoostSpeed + 0.5f);
}

// ---- steering and freezing ----

TEST_F(VehicleCar, SteerRightTurnsRightAndTighterWhenSlow) {
  // Two cars at different speeds, both on full right lock for one second.
  Car slow = MakeCar({0, 0, 0});
  Car fast = MakeCar({200, 0, 0});
  world.Frames(1);
  slow.body->SetVelocity({0, 0, 40 / kKmh});
  fast.body->SetVelocity({0, 0, 160 / kKmh});
  for (Car* c : {&slow, &fast}) c->controller->SetInput({0.3f, 0, 1, 0, 0, 0});
  world.Seconds(1);
  EXPECT_GT(slow.forward().x, 0.1f);  // heading turned toward +x: right
  EXPECT_GT(slow.position().x, 0.0f);
  // Yaw is 0 along +z and grows toward +x. It wraps to negative past half a turn, so the run must
  // end before a car has turned that far.
  const float slowYaw = std::atan2(slow.forward().x, slow.forward().z);
  const float fastYaw = std::atan2(fast.forward().x, fast.forward().z);
  EXPECT_GT(fastYaw, 0.0f);
  // Sideways acceleration is speed times yaw rate, so under an equal grip limit a car at a quarter
  // of the speed can turn up to four times as fast. The factor 2 leaves room for speeds that
  // change during the second.
  EXPECT_GT(slowYaw, 2 * fastYaw);  // the grip allows less yaw at speed
}

TEST_F(VehicleCar, KinematicCarStaysOnItsSlot) {
  Car car = MakeCar({5, 0, 5});
  car.body->SetKinematic(true);
  car.controller->SetInput(Throttle(1));
  world.Seconds(2);
  EXPECT_EQ(car.position(), (Vec3{5, 0, 5}));
  EXPECT_FLOAT_EQ(car.controller->speed(), 0.0f);

  // The input from before is kept while the body is kinematic: the car pulls away with no second
  // SetInput.
  car.body->SetKinematic(false);
  world.Seconds(1);
  EXPECT_GT(car.controller->speed(), 10.0f);
}

TEST_F(VehicleCar, CollisionsCountAsImpactsButResetsDoNot) {
  Car car = MakeCar({0, 0, 0});
  {
    engine::BuildScope build;
    auto wall = engine::CreateGameObject("Wall");
    wall->transform().SetPosition({0, 0, 40});
    wall->AddComponent<engine::BoxCollider>()->size = {20, 2, 1};
  }
  car.controller->SetInput(Throttle(1));
  world.Seconds(2);
  ASSERT_GT(car.controller->speed(), 40.0f);

  // Back to the start at standstill, as the reset button does it.
  car.body->SetKinematic(true);
  // Speed is cleared while the body is kinematic, before physics takes it back, and the drop from
  // over 40 to zero must not read as a collision.
  car.body->SetVelocity({});
  car.body->MovePosition({0, 0, 0});
  car.body->SetKinematic(false);
  world.Frames(1);
  EXPECT_FLOAT_EQ(car.controller->impactSpeed(), 0.0f);
  EXPECT_LT(car.position().z, 1.0f);

  // The throttle is still on, so the car drives off again. The peak over 300 frames is kept
  // because the frame of the hit isn't known beforehand; the wall's near face is at z = 39.5.
  float hardest = 0;
  for (int i = 0; i < 300; ++i) {
    world.Frames(1);
    hardest = std::max(hardest, car.controller->impactSpeed());
  }
  EXPECT_GT(hardest, 30.0f);  // into the wall
}

TEST_F(VehicleCar, MalformedOverrideInputIsCleaned) {
  Car car = MakeCar({0, 0, 0});
  car.controller->externalInput = true;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 120; ++i) {
    // Given again each frame, since a record lasts for one. By the rules checked in the next test
    // it becomes zero throttle and brake, full right steer, no handbrake and full boost.
    car.controller->OverrideInput({nan, -5, 1e9f, 0, nan, 7});
    world.Frames(1);
  }
  const Vec3 p = car.position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(car.controller->speed()));
  EXPECT_LE(car.controller->speed(), car.controller->topSpeed() * car.controller->nitrousBoostSpeed);
}

TEST_F(VehicleCar, ReadableInputsAreFiniteAndInRange) {
  // What the car reports is what the network and the sounds pass on.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Finite values are clamped, to -1..1 for steer and 0..1 for the rest, so 7 gives 1 and -3 gives
  // -1. NaN and infinity give 0; infinity is not read as full boost.
  const CarInput malformed{7, nan, -3, 2, -1, std::numeric_limits<float>::infinity()};
  const CarInput cleaned{1, 0, -1, 1, 0, 0};
  Car car = MakeCar({0, 0, 0});
  car.controller->SetInput(malformed);
  EXPECT_EQ(car.controller->inputs(), cleaned);
  car.controller->SetInput({});
  car.controller->OverrideInput(malformed);
  EXPECT_EQ(car.controller->inputs(), cleaned);
  EXPECT_FLOAT_EQ(car.controller->throttleInput(), 1.0f);
  EXPECT_FLOAT_EQ(car.controller->brakeInput(), 0.0f);
  EXPECT_FLOAT_EQ(car.controller->steerInput(), -1.0f);
  EXPECT_FLOAT_EQ(car.controller->handbrakeInput(), 0.0f);
  EXPECT_FLOAT_EQ(car.controller->boostInput(), 0.0f);
}

TEST_F(VehicleCar, NonFiniteVelocityIsDropped) {
  Car car = MakeCar({0, 0, 0});
  car.controller->SetInput(Throttle(1));
  world.Frames(30);
  // The bad velocity may not reach the position, and discarding it may not count as an impact. The
  // throttle stays on, so the car has to pick up speed again within a second.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    car.body->SetVelocity({bad, 0, bad});
    world.Frames(1);
    ASSERT_TRUE(std::isfinite(car.position().x) && std::isfinite(car.position().z)) << bad;
    EXPECT_FLOAT_EQ(car.controller->impactSpeed(), 0.0f);
    world.Seconds(1);
    EXPECT_GT(car.controller->speed(), 10.0f) << "drives on after " << bad;
  }
}

// Tuning made from a damaged asset: each bad value takes the built-in one, with an error
// naming the car, and the car drives with finite numbers.
TEST_F(VehicleCar, TuningNoCarCanHaveIsReplaced) {
  const float inf = std::numeric_limits<float>::infinity();
  // Each row spoils one field and keeps the others valid. 1e30 is finite yet refused, so a
  // finiteness check alone would not do; gears fail when infinite, empty or in descending order.
  const struct {
    const char* name;
    float acceleration, grip;
    std::vector<vehicle::Gear> gears;
  } cases[] = {{"acceleration", 1e30f, 16, {{100}, {200}}},
               {"acceleration", -inf, 16, {{100}, {200}}},
               {"grip", 8, -1e30f, {{100}, {200}}},
               {"grip", 8, std::nanf(""), {{100}, {200}}},
               {"gears", 8, 16, {{100}, {inf}}},
               {"gears", 8, 16, {}},
               {"gears", 8, 16, {{200}, {100}}}};
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world->log().Clear();
    Car car;
    {
      engine::BuildScope build;
      car = MakeCar({x += 60, 0, 0}, {}, "Damaged");
      // Set before the build scope closes, so the values are in place when the controller checks
      // its tuning; the log is read right after, before any frame.
      car.controller->acceleration = c.acceleration;
      car.controller->grip = c.grip;
      car.controller->gears = c.gears;
    }
    const auto errors = world.LogLines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Damaged"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
    car.controller->SetInput({1, 0, 1, 0, 0, 0});
    world.Seconds(2);
    EXPECT_TRUE(std::isfinite(car.position().x) && std::isfinite(car.position().z));
    EXPECT_GT(car.controller->speed(), 5.0f);
  }
}

TEST_F(VehicleCar, NitrousStaysWithinZeroToHundred) {
  // Rates are editor values; wrong-signed ones must not push the tank out of its range.
  const struct { float drain, refill; } rates[] = {{-20, 4}, {20, -4}, {-20, -4}};
  float x = 0;
  for (const auto& r : rates) {
    Car car = MakeCar({x += 50, 0, 0});
    car.controller->nitrousDrain = r.drain;
    car.controller->nitrousRefill = r.refill;
    for (const CarInput& in : {CarInput{1, 0, 0, 0, 0, 1}, Throttle(1)}) {
      car.controller->SetInput(in);
      for (int i = 0; i < 120; ++i) {
        world.Frames(1);
        ASSERT_GE(car.controller->nitrous(), 0.0f) << r.drain << " " << r.refill;
        ASSERT_LE(car.controller->nitrous(), 100.0f) << r.drain << " " << r.refill;
      }
    }
  }
}

// A world stepped coarser than usual: the model must not plan more than the physics can
// move in one step, or the cut-back reads as a collision.
class VehicleCarCoarseStep : public ::testing::TestWithParam<float> {};

TEST_P(VehicleCarCoarseStep, OpenRoadGivesNoImpacts) {
  engine::WorldConfig config;
  config.fixedStep = GetParam();
  support::TestWorld world(config);
  Car car = MakeCar({0, 0, 0});
  car.controller->gears.back().maxSpeed = 400;
  car.controller->SetInput({1, 0, 0, 0, 0, 1});
  world.Frames(1);
  float hardest = 0;
  for (int i = 0; i < static_cast<int>(20 / GetParam()); ++i) {
    world.Frames(1);
    hardest = std::max(hardest, car.controller->impactSpeed());
  }
  EXPECT_LT(hardest, 0.5f);
  EXPECT_GT(car.controller->speed(), 0.0f);
  EXPECT_LE(car.controller->speed(), 400 * car.controller->nitrousBoostSpeed);
}

INSTANTIATE_TEST_SUITE_P(Steps, VehicleCarCoarseStep, ::testing::Values(1.0f / 60, 1.0f / 20, 0.25f, 0.5f),
                         [](const auto& caseInfo) {
                           return std::to_string(std::lround(1 / caseInfo.param)) + "PerSecond";
                         });

}  // namespace
