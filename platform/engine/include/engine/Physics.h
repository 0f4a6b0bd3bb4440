#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2World;

namespace engine {

class Collider;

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
  b2Body* body() const { return body_; }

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
  b2Body* body_ = nullptr;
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
  // The shape at `offset` and `angle` (radians) in the body's frame.
  virtual void AddShape(b2Body& body, Vec3 offset, float angle) = 0;
  // Makes this collider's fixture from a shape (sensor when a trigger).
  void MakeFixture(b2Body& body, const b2Shape& shape);
  b2Fixture* fixture_ = nullptr;

 private:
  friend class Physics;
  friend class Rigidbody;
  void Create();
  void Remove();
  // Puts the fixture of a collider without a Rigidbody where its transform is.
  void PlaceStatic();
  Ref<Rigidbody> attached_;
  b2Body* ownBody_ = nullptr;  // a trigger's body when no Rigidbody carries it
  bool onGround_ = false;      // the fixture is on the world's static body
  std::uint64_t syncedVersion_ = ~0ull;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // x and z are used

 protected:
  void AddShape(b2Body& body, Vec3 offset, float angle) override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  void AddShape(b2Body& body, Vec3 offset, float angle) override;
};

// The world's physics: one Box2D world without gravity (top-down plane).
class Physics {
 public:
  Physics();
  ~Physics();
  b2World& world() { return *world_; }
  // One fixed step: bodies follow moved transforms, the simulation steps, transforms follow
  // bodies, then trigger-enter callbacks run (once per entering collider).
  void Step(float dt);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void RegisterOwnBody(Collider& c);
  void UnregisterOwnBody(Collider& c);
  // The one static body that carries every collider without a Rigidbody but triggers; made
  // when first needed, dropped with its last fixture.
  b2Body& Ground();
  void ReleaseGround();
  // A transform carrying a collider without a Rigidbody (or a parent of one) moved.
  void StaticMoved() { ++staticMoves_; }

 private:
  class Contacts;
  struct Body {
    Rigidbody* rb;
    std::weak_ptr<Handle> handle;  // the component may go without its hooks (never created)
    b2Body* body;
  };
  static void SendTrigger(Collider& self, Collider& other);
  static bool Reporting(const Ref<Collider>& c);
  void DropDeadBodies();
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Contacts> contacts_;
  std::vector<Body> bodies_;
  std::vector<Collider*> staticColliders_;
  b2Body* ground_ = nullptr;
  // Static colliders are only looked at in a step after one of them may have moved.
  std::uint64_t staticMoves_ = 0;
  std::uint64_t staticMovesSeen_ = 0;
  friend class Collider;
};

}  // namespace engine
