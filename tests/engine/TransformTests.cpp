/*
 * Checks that the world pose a transform keeps stays equal to one worked out afresh from local
 * values after each kind of change above it. Each case builds a new chain of root, mid and leaf
 * with a separate object beside it, reads the leaf once, applies one change and compares the two
 * poses. The changes are made to the ancestors and not to the leaf, so a kept value that was not
 * renewed shows up as a difference.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The world pose worked out from the local values alone, with nothing kept.
Quat FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// The parent's turn is applied to the local offset before the parent's position is added. Scale
// plays no part, so this holds for an unscaled chain.
Vec3 FreshPosition(const Transform& t) {
  return t.parent() ? FreshPosition(*t.parent()) + FreshRotation(*t.parent()) * t.localPosition() : t.localPosition();
}

struct Chain {
  Ref<GameObject> root, mid, leaf, other;
};

Chain MakeChain() {
  BuildScope build;
  Chain c;
  c.root = CreateGameObject("root");
  c.root->transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
  c.mid = CreateGameObject("mid", &c.root->transform());
  c.mid->transform().SetLocalPosition({0, 0, 5});
  c.leaf = CreateGameObject("leaf", &c.mid->transform());
  // Three different non-zero parts, so a turn left out or taken about the wrong axis moves the
  // leaf.
  c.leaf->transform().SetLocalPosition({1, 2, 3});
  c.other = CreateGameObject("other");
  c.other->transform().SetPosition({-4, 0, 7});
  return c;
}

TEST(EngineTransform, KeptWorldPoseFollowsEveryMoveAbove) {
  const struct {
    const char* what;
    std::function<void(Chain&, support::TestWorld&)> move;
  } cases[] = {
      {"root moved",
       [](Chain& c, auto&) {
         c.root->transform().SetPosition({3, 1, -2});
       }},
      {"root turned", [](Chain& c, auto&) { c.root->transform().SetRotation(Quat::Euler(0, -45, 0)); }},
      {"mid turned locally", [](Chain& c, auto&) { c.mid->transform().SetLocalRotation(Quat::Euler(0, 30, 0)); }},
      {"mid moved locally",
       [](Chain& c, auto&) {
         c.mid->transform().SetLocalPosition({2, 0, 0});
       }},
      {"mid reparented, world pose kept", [](Chain& c, auto&) { c.mid->transform().SetParent(&c.other->transform()); }},
      {"mid reparented, local pose kept",
       [](Chain& c, auto&) { c.mid->transform().SetParent(&c.other->transform(), false); }},
      {"mid made a root", [](Chain& c, auto&) { c.mid->transform().SetParent(nullptr, false); }},
      {"root driven by physics",
       [](Chain& c, support::TestWorld& tw) {
         {
           BuildScope build;
           c.root->AddComponent<Rigidbody>();
         }
         c.root->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
         c.root->GetComponent<Rigidbody>()->SetAngularVelocity(40);
         // Here the simulation writes the pose, not a setter called by the case. Ten frames of
         // 1/60 s at speed 6 move the root about one unit.
         tw.Frames(10);
       }},
      {"root destroyed", [](Chain& c, support::TestWorld& tw) {
         Destroy(*c.root);
         c.other->transform().SetPosition({0, 0, 0});
         tw.Frames(1);
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TestWorld tw;
    Chain chain = MakeChain();
    // This read has to come before the move: without it the leaf might work out its pose for the
    // first time afterwards, and an outdated value could not be caught.
    const Vec3 before = chain.leaf->transform().position();  // kept from here on
    EXPECT_EQ(before, FreshPosition(chain.leaf->transform()));
    c.move(chain, tw);
    const Transform& leaf = chain.leaf->transform();
    const Vec3 p = leaf.position(), q = FreshPosition(leaf);
    EXPECT_NEAR(Vec3::Distance(p, q), 0, 1e-4f) << "kept (" << p.x << ", " << p.y << ", " << p.z << ")";
    // Directions are compared because a quaternion and its negative stand for the same turn.
    const Vec3 f = leaf.forward(), g = FreshRotation(leaf) * Vec3::Forward();
    EXPECT_NEAR(Vec3::Distance(f, g), 0, 1e-4f);
  }
}

}  // namespace
