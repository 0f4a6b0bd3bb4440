#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class TriggerCounter : public Component {
 public:
  std::vector<std::string> entered;

 protected:
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

Ref<TriggerCounter> MakeTrigger() {
  BuildScope build;
  auto go = CreateGameObject("line");
  go->transform().SetPosition({0, 0, 0});
  auto box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 1, 1};
  return go->AddComponent<TriggerCounter>();
}

Ref<Rigidbody> MakeCar(const std::string& name, Vec3 at, bool kinematic, int colliders = 1) {
  BuildScope build;
  auto go = CreateGameObject(name);
  go->transform().SetPosition(at);
  auto rb = go->AddComponent<Rigidbody>();
  rb->SetKinematic(kinematic);
  for (int i = 0; i < colliders; ++i) {
    auto part = CreateGameObject(name + "-part" + std::to_string(i), &go->transform());
    part->transform().SetLocalPosition({0, 0, static_cast<float>(i)});
    part->AddComponent<BoxCollider>()->size = {1, 1, 1};
  }
  return rb;
}

TEST(EnginePhysics, DrivingThroughATriggerEntersOncePerCollider) {
  support::TestWorld tw;
  auto trig = MakeTrigger();
  auto car = MakeCar("car", {0, 0, -5}, false, 2);
  car->SetVelocity({0, 0, 10});
  tw.Seconds(1.5f);
  EXPECT_GT(car->transform().position().z, 5) << "the body moved its transform";
  EXPECT_EQ(trig->entered, (std::vector<std::string>{"car-part1", "car-part0"})) << "the front part enters first";
}

TEST(EnginePhysics, TeleportedKinematicBodyEnters) {
  support::TestWorld tw;
  auto trig = MakeTrigger();
  auto car = MakeCar("frozen", {0, 0, -20}, true);
  tw.Frames(3);
  EXPECT_TRUE(trig->entered.empty());
  car->transform().SetPosition({0, 0, 0});
  tw.Frames(3);
  EXPECT_EQ(trig->entered, (std::vector<std::string>{"frozen-part0"}));
}

TEST(EnginePhysics, KinematicVelocityMovesAndTimeScaleZeroFreezes) {
  support::TestWorld tw;
  auto car = MakeCar("k", {0, 0, 0}, true);
  car->SetVelocity({6, 0, 0});
  tw.Seconds(1);
  EXPECT_NEAR(car->transform().position().x, 6, 0.2);
  Time::SetTimeScale(0);
  const float x = car->transform().position().x;
  tw.Frames(30);
  EXPECT_EQ(car->transform().position().x, x);
}

}  // namespace

namespace {

// A pickup that goes on its first touch.
class Pickup : public Component {
 public:
  bool destroyOnTouch = false;
  std::vector<std::string> entered;

 protected:
  void OnTriggerEnter(Collider& other) override {
    entered.push_back(other.gameObject().name());
    if (destroyOnTouch)
      Destroy(gameObject());
    else
      GetComponent<Collider>()->SetEnabled(false);
  }
};

TEST(EnginePhysics, TriggerGoneAtItsFirstTouchReportsNoMoreInThatStep) {
  for (const bool destroyOnTouch : {false, true}) {
    SCOPED_TRACE(destroyOnTouch ? "destroyed" : "collider disabled");
    support::TestWorld tw;
    auto trig = MakeTrigger();
    auto pickup = trig->gameObject().AddComponent<Pickup>();
    pickup->destroyOnTouch = destroyOnTouch;
    const Ref<Rigidbody> cars[] = {MakeCar("a", {-3, 0, -20}, true), MakeCar("b", {3, 0, -20}, true)};
    tw.Frames(1);
    for (const auto& car : cars) car->transform().SetPosition({car->transform().position().x, 0, 0});
    tw.Frames(2);
    EXPECT_EQ(pickup->entered.size(), 1u) << "both cars arrived in one step";
    EXPECT_EQ(trig->entered.size(), 1u);
  }
}

TEST(EnginePhysics, ColliderWithoutABodyNeverTriggers) {
  support::TestWorld tw;
  auto trig = MakeTrigger();
  {
    BuildScope build;
    CreateGameObject("wall")->AddComponent<BoxCollider>()->size = {2, 1, 2};
    auto box = CreateGameObject("other trigger")->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
  }
  tw.Frames(3);
  EXPECT_TRUE(trig->entered.empty());
}

TEST(EnginePhysics, BodyOfAComponentNeverCreatedGoesWithIt) {
  support::TestWorld tw;
  {
    BuildScope build;
    auto go = CreateGameObject("never awake");
    go->AddComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    Destroy(*go);
  }
  {
    BuildScope build;
    auto go = CreateGameObject("inactive");
    go->SetActive(false);
    go->AddComponent<Rigidbody>()->AddForce({1, 0, 0});
    Destroy(*go, 0.1f);
  }
  tw.Frames(20);
  EXPECT_EQ(tw->physics().world().GetBodyCount(), 0);
}

TEST(EnginePhysics, StepsReadNoClockUnlessProfiled) {
  support::TestWorld tw;
  auto car = MakeCar("car", {0, 0, -5}, false);
  car->SetVelocity({0, 0, 10});
  {
    BuildScope build;
    CreateGameObject("wall")->AddComponent<BoxCollider>()->size = {4, 1, 1};
  }
  tw.Frames(60);
  const b2Profile& profile = tw->physics().world().GetProfile();
  if (RACER_BOX2D_PROFILE) GTEST_SKIP() << "built with Box2D's step profile";
  EXPECT_EQ(profile.step, 0) << "the library's own timer was linked";
  EXPECT_EQ(profile.solve, 0);
}

Ref<GameObject> MakeWall(const std::string& name, Vec3 at, float yawDegrees = 0, Transform* parent = nullptr) {
  BuildScope build;
  auto go = CreateGameObject(name, parent);
  go->transform().SetPositionAndRotation(at, Quat::Euler({0, yawDegrees, 0}));
  go->AddComponent<BoxCollider>()->size = {10, 1, 1};
  return go;
}

TEST(EnginePhysics, WallsShareOneStaticBodyAndTriggersKeepOffThem) {
  support::TestWorld tw;
  auto trig = MakeTrigger();  // across z = 0, overlapping the walls below
  std::vector<Ref<GameObject>> walls;
  for (int i = 0; i < 3; ++i) walls.push_back(MakeWall("wall" + std::to_string(i), {-6.0f + 6 * i, 0, 0.4f}, 90));
  tw.Frames(3);
  b2World& world = tw->physics().world();
  EXPECT_EQ(world.GetBodyCount(), 2) << "the walls' body and the trigger's";
  EXPECT_EQ(world.GetContactCount(), 0) << "no overlap kept between the trigger and the walls";
  for (auto& w : walls) Destroy(*w);
  tw.Frames(1);
  EXPECT_EQ(world.GetBodyCount(), 1) << "the static body goes with its last wall";
}

TEST(EnginePhysics, CarsStopAtWallsWhereverTheyWereMoved) {
  struct Case {
    const char* what;
    Vec3 wallAt;
    Vec3 movedTo;
    float yaw;
    bool byParent;
  };
  const Case cases[] = {{"in place", {0, 0, 5}, {0, 0, 5}, 0, false},
                        {"moved ahead", {0, 0, 30}, {0, 0, 5}, 0, false},
                        {"turned across", {0, 0, 5}, {0, 0, 5}, 180, false},
                        {"moved ahead with its parent", {0, 0, 30}, {0, 0, 5}, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TestWorld tw;
    auto parent = CreateGameObject("walls");
    auto wall = MakeWall("wall", c.wallAt, 0, &parent->transform());
    auto car = MakeCar("car", {0, 0, 0}, false);
    tw.Frames(3);
    auto& moved = c.byParent ? parent->transform() : wall->transform();
    moved.SetPositionAndRotation(c.byParent ? c.movedTo - c.wallAt : c.movedTo, Quat::Euler({0, c.yaw, 0}));
    car->SetVelocity({0, 0, 10});
    tw.Seconds(2);
    EXPECT_LT(car->transform().position().z, c.movedTo.z) << "stopped short of the wall";
    EXPECT_GT(car->transform().position().z, c.movedTo.z - 2);
  }
}

}  // namespace
