/*
 * Checks the physics engine from outside: each test opens a TestWorld, builds triggers, cars or
 * walls, lets frames or seconds pass, then compares positions, velocities, trigger reports or body
 * and contact counts. Objects are created without naming a world, so the TestWorld has to stand
 * before the first Make call. Movement stays on the ground plane, x and z, with y at 0. The
 * components defined here record or push from within engine callbacks, and the tests set and read
 * their public fields around the run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Keeps the names in order of arrival, repeats included, so one comparison with an expected list
// checks the order, the count and the absence of second entries.
class TriggerCounter : public Component {
 public:
  std::vector<std::string> entered;

 protected:
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

// The trigger spans x -5 to 5 and z -0.5 to 0.5. A car part, one unit deep, therefore begins to
// overlap it when the part's centre comes within 1 of z = 0. The object carries no Rigidbody, and
// callers reach it through the returned counter.
Ref<TriggerCounter> MakeTrigger() {
  BuildScope build;
  auto go = CreateGameObject("line");
  go->transform().SetPosition({0, 0, 0});
  auto box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 1, 1};
  return go->AddComponent<TriggerCounter>();
}

// The colliders sit on child objects, not on the body's own, so a trigger reports "car-part0"
// rather than "car". Part i stands i units ahead of the body: with two parts, part0 covers local z
// -0.5 to 0.5 and part1 0.5 to 1.5.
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

// At 10 units a second from z = -5, part1 starts at -4 and reaches the trigger's edge (centre at
// -1) after 0.3 s, part0 after 0.4 s, which fixes the order. Unhindered, 1.5 s carry the body to
// about z = 10, well past the 5 asked for.
TEST(EnginePhysics, DrivingThroughATriggerEntersOncePerCollider) {
  support::TestWorld tw;
  auto trig = MakeTrigger();
  auto car = MakeCar("car", {0, 0, -5}, false, 2);
  car->SetVelocity({0, 0, 10});
  tw.Seconds(1.5f);
  EXPECT_GT(car->transform().position().z, 5) << "the body moved its transform";
  EXPECT_EQ(trig->entered, (std::vector<std::string>{"car-part1", "car-part0"})) << "the front part enters first";
}

// The car jumps by a transform write and never crosses the space between. The three frames before
// the jump show that the list starts empty, so the later entry can only come from the move.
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

// Runs all four pairings of body kind and trigger move. Each starts with three idle seconds, so
// the trigger must still report after a long time in which nothing near it changed.
TEST(EnginePhysics, TriggerLeftAloneForLongStillReportsWhereverItStands) {
  for (const bool kinematic : {false, true}) {
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(std::string(kinematic ? "kinematic" : "dynamic") + (moved ? ", trigger moved" : ""));
      support::TestWorld tw;
      auto trig = MakeTrigger();
      auto car = MakeCar("car", {0, 0, -20}, kinematic);
      tw.Seconds(3);
      if (moved) {
        trig->transform().SetPosition({0, 0, 30});
        // The moved trigger stands idle again at its new place before the car comes, so the report
        // can't be a side effect of the move itself.
        tw.Seconds(3);
      }
      const float lineZ = moved ? 30.0f : 0.0f;
      // The car starts 5 units short of the line and covers about 10 in the following second, so
      // it ends some 5 units beyond: from 25 to 35 when the trigger stands at 30.
      car->transform().SetPosition({0, 0, lineZ - 5});
      car->SetVelocity({0, 0, 10});
      tw.Seconds(1);
      EXPECT_EQ(trig->entered, (std::vector<std::string>{"car-part0"}));
    }
  }
}

TEST(EnginePhysics, KinematicVelocityMovesAndTimeScaleZeroFreezes) {
  support::TestWorld tw;
  auto car = MakeCar("k", {0, 0, 0}, true);
  car->SetVelocity({6, 0, 0});
  tw.Seconds(1);
  // The margin of 0.2 units is a thirtieth of a second of travel at speed 6, which allows for the
  // body being moved in whole steps.
  EXPECT_NEAR(car->transform().position().x, 6, 0.2);
  Time::SetTimeScale(0);
  // Read after the time scale is set, and compared exactly below: with time stopped the body may
  // not drift at all, although its velocity is still 6.
  const float x = car->transform().position().x;
  tw.Frames(30);
  EXPECT_EQ(car->transform().position().x, x);
}

}  // namespace

namespace {

// A pickup that goes on its first touch.
class Pickup : public Component {
 public:
  // Chooses how the trigger goes away: true destroys the whole object, false only disables its
  // collider.
  bool destroyOnTouch = false;
  std::vector<std::string> entered;

 protected:
  // The name is recorded before the object or collider goes, so the list counts the calls that
  // reached this component. Either removal happens inside the callback, while the engine may still
  // have a second touch to report.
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
    // Sits beside the TriggerCounter on the same object. Both components must hear the first
    // touch, even though one of them removes the trigger, and neither may hear the second.
    auto pickup = trig->gameObject().AddComponent<Pickup>();
    pickup->destroyOnTouch = destroyOnTouch;
    // At x = -3 and 3 both unit boxes fit inside the trigger's -5 to 5 without touching each
    // other. At z = -20 they start far outside it.
    const Ref<Rigidbody> cars[] = {MakeCar("a", {-3, 0, -20}, true), MakeCar("b", {3, 0, -20}, true)};
    tw.Frames(1);
    // Both cars move between the same two frames, keeping their x, so the next step finds two new
    // overlaps at once.
    for (const auto& car : cars) car->transform().SetPosition({car->transform().position().x, 0, 0});
    tw.Frames(2);
    EXPECT_EQ(pickup->entered.size(), 1u) << "both cars arrived in one step";
    EXPECT_EQ(trig->entered.size(), 1u);
  }
}

// Tries a solid box and another trigger, neither with a Rigidbody on its object, because an entry
// needs a body on one side.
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

// Both objects use their Rigidbody before it could come to life, one destroyed within its own
// build scope and one inactive until a delayed destruction. Whatever the early SetVelocity or
// AddForce made must be gone at the end. The 20 frames have to outlast the 0.1 s delay.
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
  EXPECT_EQ(tw->physics().bodyCount(), 0);
}

// The car is driven into a wall so that the steps have a real collision to solve. Times of zero
// then mean that nothing was measured, not that there was nothing to do. A build with the profile
// switched on does measure, so there the check is skipped.
TEST(EnginePhysics, StepsReadNoClockUnlessProfiled) {
  support::TestWorld tw;
  auto car = MakeCar("car", {0, 0, -5}, false);
  car->SetVelocity({0, 0, 10});
  {
    BuildScope build;
    CreateGameObject("wall")->AddComponent<BoxCollider>()->size = {4, 1, 1};
  }
  tw.Frames(60);
  const Physics::StepTimes times = tw->physics().lastStepTimes();
  if (RACER_BOX2D_PROFILE) GTEST_SKIP() << "built with Box2D's step profile";
  EXPECT_EQ(times.step, 0) << "the library's own timer was linked";
  EXPECT_EQ(times.solve, 0);
}

// Pushes its body on every fixed step.
class Pusher : public Component {
 public:
  FrameHook frameHooks() const override { return FrameHook::FixedUpdate; }
  Vec3 force{};
  float torque = 0;

 protected:
  // Applied anew on every fixed step, which adds up to a constant force and torque. The component
  // must share its object with a Rigidbody, since the lookup isn't checked.
  void FixedUpdate() override {
    auto rb = GetComponent<Rigidbody>();
    rb->AddForce(force);
    rb->AddTorque(torque);
  }
};

TEST(EnginePhysics, ForcesAndTorquesActInGameUnits) {
  struct Case {
    const char* what;
    Vec3 force;
    float torque;
    float speed;    // units per second after one second
    float yawRate;  // degrees per second after one second
  };
  // A 1 x 1 box of mass 2: acceleration F / 2, angular acceleration torque / (2 * 2 / 12).
  const Case cases[] = {{"force", {4, 0, -2}, 0, std::sqrt(5.0f), 0},
                        {"torque", {}, 1, 0, 3 * kRad2Deg},
                        {"backward torque", {}, -0.5f, 0, -1.5f * kRad2Deg}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TestWorld tw;
    auto car = MakeCar("car", {0, 0, 0}, false);
    // The inertia must follow this mass as well: at mass 1 it would be 1/6, and torque 1 would
    // spin the car at 6 radians a second instead of 3.
    car->SetMass(2);
    {
      BuildScope build;
      auto pusher = car->gameObject().AddComponent<Pusher>();
      pusher->force = c.force;
      pusher->torque = c.torque;
    }
    tw.Seconds(1);
    // Five percent of the expected value, plus 0.01 so that an expected zero still has some
    // margin.
    EXPECT_NEAR(car->velocity().Length(), c.speed, 0.05f * c.speed + 0.01f);
    // Left out for the torque cases, where the force is zero and the dot product could never be
    // above 0.
    if (c.speed > 0) {
      EXPECT_GT(Vec3::Dot(car->velocity(), c.force), 0) << "along the force";
    }
    EXPECT_NEAR(car->angularVelocity(), c.yawRate, 0.05f * std::abs(c.yawRate) + 0.01f);
  }
}

// Unstopped, the car would reach z = 15. It should rest at 9 for radius 0.5 and at 6.5 for radius
// 3; the two sizes show that the collider's own radius counts.
TEST(EnginePhysics, SphereStopsACarAtItsRadius) {
  for (const float radius : {0.5f, 3.0f}) {
    SCOPED_TRACE(radius);
    support::TestWorld tw;
    {
      BuildScope build;
      auto post = CreateGameObject("post");
      post->transform().SetPosition({0, 0, 10});
      post->AddComponent<SphereCollider>()->radius = radius;
    }
    auto car = MakeCar("car", {0, 0, 0}, false);
    car->SetVelocity({0, 0, 5});
    tw.Seconds(3);
    // The car's front face (half a unit ahead of its centre) rests on the post.
    EXPECT_NEAR(car->transform().position().z, 10 - radius - 0.5f, 0.1f);
  }
}

// Before turning, the wall is 10 long in x and 1 thick in z. The object is returned rather than
// the collider so that tests can move or destroy it.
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
  // Turned by 90 degrees, each wall runs along z from -4.6 to 5.4, and the middle one cuts
  // straight through the trigger. Had the pair been kept as an overlap, the contact count would
  // show it.
  for (const float x : {-6.0f, 0.0f, 6.0f})
    walls.push_back(MakeWall("wall" + std::to_string(walls.size()), {x, 0, 0.4f}, 90));
  tw.Frames(3);
  const Physics& physics = tw->physics();
  EXPECT_EQ(physics.bodyCount(), 2) << "the walls' body and the trigger's";
  EXPECT_EQ(physics.contactCount(), 0) << "no overlap kept between the trigger and the walls";
  for (auto& w : walls) Destroy(*w);
  tw.Frames(1);
  EXPECT_EQ(physics.bodyCount(), 1) << "the static body goes with its last wall";
}

TEST(EnginePhysics, CarsStopAtWallsWhereverTheyWereMoved) {
  struct Case {
    const char* what;
    Vec3 wallAt;
    Vec3 movedTo;
    float yaw;
    bool byParent;
  };
  // Each wall ends at z = 5 with its near face at 4.5, so a car half a unit deep rests near 4. In
  // the rows that start at 30, a wall left behind would let the car run on to 20.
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
    // Gives the wall time to enter the physics world at its first place, so that what follows is a
    // move and not a first placement.
    tw.Frames(3);
    auto& moved = c.byParent ? parent->transform() : wall->transform();
    // The parent starts at the origin, so it is shifted by the difference: 5 - 30 = -25 brings its
    // child from z = 30 to 5.
    moved.SetPositionAndRotation(c.byParent ? c.movedTo - c.wallAt : c.movedTo, Quat::Euler({0, c.yaw, 0}));
    car->SetVelocity({0, 0, 10});
    tw.Seconds(2);
    EXPECT_LT(car->transform().position().z, c.movedTo.z) << "stopped short of the wall";
    EXPECT_GT(car->transform().position().z, c.movedTo.z - 2);
  }
}

// A long wall standing at a slant is made in pieces inside the engine; to the cars it is the
// same rectangle as a wall along an axis.
Ref<GameObject> MakeLongWall(float yawDegrees) {
  BuildScope build;
  auto go = CreateGameObject("long wall");
  go->transform().SetRotation(Quat::Euler({0, yawDegrees, 0}));
  // Forty units along local z: the ends lie 20 from the centre along the turned forward axis, and
  // the long faces 0.5 to either side along the turned right axis.
  go->AddComponent<BoxCollider>()->size = {1, 1, 40};
  return go;
}

TEST(EnginePhysics, SlantedWallStopsCarsAlongItsWholeLengthAndNoFurther) {
  struct Case {
    float along;  // where the car meets the wall, from its centre
    bool stops;
  };
  // The wall ends at 20. A car at 19 still meets it, while one at 21.5 keeps 1.5 units clear, more
  // than the 0.71 from its centre to a corner, whatever the wall's yaw.
  const Case cases[] = {{-19, true}, {-10.3f, true},  {0, true},     {7.7f, true},
                        {19, true},  {-21.5f, false}, {21.5f, false}};
  for (const float yaw : {0.0f, 30.0f, 45.0f, 100.0f}) {
    const Quat rotation = Quat::Euler({0, yaw, 0});
    // The wall's own axes, so the same rows and limits hold at each yaw.
    const Vec3 along = rotation * Vec3::Forward();
    const Vec3 normal = rotation * Vec3::Right();
    for (const auto& c : cases) {
      SCOPED_TRACE("yaw " + std::to_string(yaw) + " at " + std::to_string(c.along));
      support::TestWorld tw;
      MakeLongWall(yaw);
      auto car = MakeCar("car", along * c.along + normal * 6, false);
      car->SetVelocity(normal * -10);
      tw.Seconds(2);
      // Distance from the wall's centre line. The car starts at 6 and would be at -14 after two
      // seconds if nothing stopped it, so the two outcomes lie far apart.
      const float side = Vec3::Dot(car->transform().position(), normal);
      if (c.stops) {
        EXPECT_GT(side, 0.5f);
      } else {
        EXPECT_LT(side, -5);
      }
    }
  }
}

TEST(EnginePhysics, CarSlidesAlongASlantedWallWithoutCatching) {
  for (const float yaw : {0.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(yaw);
    const Quat rotation = Quat::Euler({0, yaw, 0});
    const Vec3 along = rotation * Vec3::Forward();
    const Vec3 normal = rotation * Vec3::Right();
    support::TestWorld tw;
    MakeLongWall(yaw);
    // The wall's face is at 0.5 and the car's side at 0.7, a gap of 0.2 that the sideways speed of
    // 1 closes in 0.2 s. From then on the car rubs along the wall over the joints between pieces.
    // At full speed it would end at 2.
    auto car = MakeCar("car", along * -18.0f + normal * 1.2f, false);
    // Turned with the wall so that the car's side lies flat against it instead of a corner.
    car->transform().SetRotation(rotation);
    car->SetVelocity(along * 10 - normal * 1);
    tw.Seconds(2);
    const Vec3 p = car->transform().position();
    EXPECT_GT(Vec3::Dot(p, along), 0) << "slid most of the way";
    EXPECT_GT(Vec3::Dot(car->velocity(), along), 8) << "kept its speed";
    EXPECT_GT(Vec3::Dot(p, normal), 0.5f) << "stayed on its side";
  }
}

// Why the pieces: one slanted box's bounds hold a wide square beside it, and a car standing
// there kept a contact (with its time-of-impact test each step) though it never touched.
TEST(EnginePhysics, CarBesideASlantedWallKeepsNoContactWithIt) {
  for (const float yaw : {30.0f, 45.0f}) {
    SCOPED_TRACE(yaw);
    const Quat rotation = Quat::Euler({0, yaw, 0});
    support::TestWorld tw;
    MakeLongWall(yaw);
    // At 45 degrees the bounds of one undivided box would reach about 14.5 from the centre in x
    // and z. The car stands about 4.2 away on each axis, inside those bounds but well clear of the
    // wall.
    MakeCar("car", rotation * Vec3::Right() * 6.0f, false);
    tw.Frames(2);
    EXPECT_EQ(tw->physics().contactCount(), 0);
  }
}

TEST(EnginePhysics, SlantedWallGoesWithAllItsPieces) {
  support::TestWorld tw;
  auto wall = MakeLongWall(30);
  auto car = MakeCar("car", {-6, 0, 0}, false);
  tw.Frames(1);
  // Only the collider is switched off; the wall object itself stays. The one body left to count is
  // the car's.
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  tw.Frames(1);
  EXPECT_EQ(tw->physics().bodyCount(), 1) << "the static body went with the wall's last piece";
  car->SetVelocity({10, 0, 0});
  tw.Seconds(2);
  EXPECT_GT(car->transform().position().x, 10) << "nothing left where the wall was";
}

}  // namespace
