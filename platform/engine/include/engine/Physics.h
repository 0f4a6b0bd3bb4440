#pragma once
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Collider;
// The simulation's own body and shape: opaque handles, known only inside the physics unit.
class PhysicsBody;
class PhysicsFixture;

// A collider's outline in the ground plane, centred on the collider (x and z).
struct BoxShape {
  float halfX, halfZ;
};
struct CircleShape {
  float radius;
};
using ColliderShape = std::variant<BoxShape, CircleShape>;

// A body in the ground plane (x/z, y up; rotation is yaw about y). Kept in step with the
// transform: code that moves the transform teleports the body.
class Rigidbody : public Component {
 public:
  FrameHook frameHooks() const override { return FrameHook::None; }
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  Vec3 velocity() const;
  // Works on kinematic bodies too (they move at that velocity).
  void SetVelocity(Vec3 v);
  // Yaw rate in degrees per second.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec3 force);
  void AddTorque(float torque);
  float mass() const;
  void SetMass(float m);
  void SetLinearDamping(float d);
  void SetAngularDamping(float d);
  Vec3 position() const;
  Quat rotation() const;
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  friend class Collider;
  void EnsureBody();
  // Drops the body and the colliders' shapes on it.
  void ReleaseBody();
  void ApplyMass();
  PhysicsBody* body_ = nullptr;
  bool kinematic_ = false;
  float mass_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0;
  std::uint64_t syncedVersion_ = ~0ull;
};

// A shape on the body of the nearest Rigidbody (own object or a parent), else on the world's
// one static body (a trigger gets a body of its own). A trigger reports entering colliders
// instead of colliding.
class Collider : public Component {
 public:
  FrameHook frameHooks() const override { return FrameHook::None; }
  bool isTrigger = false;
  Vec3 center{};

  Ref<Rigidbody> attachedRigidbody() const { return attached_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The outline, which the engine places on the body carrying the collider.
  virtual ColliderShape shape() const = 0;

 private:
  friend class Physics;
  friend class Rigidbody;
  // A fixture of this collider: `outline` at `offset` and `angle` (radians) in the body's
  // frame (a sensor when a trigger).
  PhysicsFixture* AddFixture(PhysicsBody& body, const ColliderShape& outline, Vec3 offset, float angle);
  // Makes or drops the fixtures of a collider on the static body.
  void AddToGround(PhysicsBody& ground, Vec3 at, float angle);
  void RemoveFromGround(PhysicsBody& ground);
  void Create();
  void Remove();
  // Puts the fixture of a collider without a Rigidbody where its transform is.
  void PlaceStatic();
  Ref<Rigidbody> attached_;
  PhysicsFixture* fixture_ = nullptr;
  std::vector<PhysicsFixture*> pieces_;  // the further fixtures of a wall made in pieces
  PhysicsBody* ownBody_ = nullptr;       // a trigger's body when no Rigidbody carries it
  bool onGround_ = false;                // the fixtures are on the world's static body
  std::uint64_t syncedVersion_ = ~0ull;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // x and z are used

 protected:
  ColliderShape shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  ColliderShape shape() const override;
};

// The world's physics: a rigid-body simulation without gravity (top-down plane).
class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  // One fixed step: bodies follow moved transforms, the simulation steps, transforms follow
  // bodies, then trigger-enter callbacks run (once per entering collider).
  void Step(float dt);
  // A transform carrying a collider without a Rigidbody (or a parent of one) moved.
  void StaticMoved() { ++staticMoves_; }

  // What the simulation holds, for checks: bodies (the walls' shared one counts once) and
  // kept pairs of overlapping shapes.
  int bodyCount() const;
  int contactCount() const;
  // The library's own timing of the last step in milliseconds; zero unless the engine is
  // built with RACER_BOX2D_PROFILE.
  struct StepTimes {
    float step = 0;
    float solve = 0;
  };
  StepTimes lastStepTimes() const;

 private:
  friend class Rigidbody;
  friend class Collider;
  struct Simulation;
  struct Body {
    Rigidbody* rb;
    std::weak_ptr<Handle> handle;  // the component may go without its hooks (never created)
    PhysicsBody* body;
  };
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void RegisterOwnBody(Collider& c);
  void UnregisterOwnBody(Collider& c);
  // The one static body that carries every collider without a Rigidbody but triggers; made
  // when first needed, dropped with its last fixture.
  PhysicsBody& Ground();
  void ReleaseGround();
  static void SendTrigger(Collider& self, Collider& other);
  static bool Reporting(const Ref<Collider>& c);
  void DropDeadBodies();
  std::unique_ptr<Simulation> sim_;
  std::vector<Body> bodies_;
  std::vector<Collider*> staticColliders_;
  // Static colliders are only looked at in a step after one of them may have moved.
  std::uint64_t staticMoves_ = 0;
  std::uint64_t staticMovesSeen_ = 0;
};

}  // namespace engine
