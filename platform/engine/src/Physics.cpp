#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>

#include "engine/GameObject.h"
#include "engine/World.h"

// Box2D times the phases of every step for a profile that nothing here reads: about 78 clock
// reads a step, a tenth of a race frame. Its timer is defined here, so the linker takes this
// one instead of the library's; it reads the clock only in a build with RACER_BOX2D_PROFILE on.
namespace {
constexpr bool kBox2DProfile = RACER_BOX2D_PROFILE != 0;
std::uint64_t NowMicroseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}
}  // namespace

b2Timer::b2Timer() { Reset(); }

void b2Timer::Reset() {
  if constexpr (kBox2DProfile) {
    const std::uint64_t now = NowMicroseconds();
    m_start_sec = now / 1000000;
    m_start_usec = now % 1000000;
  }
}

float b2Timer::GetMilliseconds() const {
  if constexpr (kBox2DProfile) {
    const std::uint64_t start = m_start_sec * 1000000 + m_start_usec;
    return static_cast<float>(NowMicroseconds() - start) / 1000.0f;
  }
  return 0;
}

namespace engine {

namespace {
// The ground plane: engine (x, z) is Box2D (x, y); a yaw of +t degrees is a Box2D angle of -t.
b2Vec2 ToB2(Vec3 v) { return {v.x, v.z}; }
float YawOf(Quat q) {
  const Vec3 f = q * Vec3::Forward();
  return std::atan2(f.x, f.z);  // radians
}
float ToAngle(Quat q) { return -YawOf(q); }
Quat FromAngle(float angle) { return Quat::AngleAxis(-angle * kRad2Deg, Vec3::Up()); }

// Collision categories. A trigger with a body of its own stands still: it meets only fixtures
// on Rigidbodies, so Box2D keeps no overlap tests between it and walls or other triggers.
constexpr std::uint16_t kOnRigidbody = 0x1;
constexpr std::uint16_t kStatic = 0x2;
constexpr std::uint16_t kLooseTrigger = 0x4;
}  // namespace

class Physics::Contacts : public b2ContactListener {
 public:
  struct Pair {
    Ref<Collider> a, b;
  };
  std::vector<Pair> entered;

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
    if (!ca || !cb) return;
    // Trigger bodies of their own are dynamic only so that kinematic bodies reach them; a
    // pair where neither side has a Rigidbody (a wall, another trigger) is no entry.
    if (!ca->attachedRigidbody() && !cb->attachedRigidbody()) return;
    entered.push_back({RefTo(*ca), RefTo(*cb)});
  }
};

Physics::Physics() : world_(std::make_unique<b2World>(b2Vec2(0, 0))), contacts_(std::make_unique<Contacts>()) {
  world_->SetContactListener(contacts_.get());
  // The time-of-impact pass stays: without it a car sliding sideways at top speed passes a
  // metre-thick wall, and cars scraping walls lose time they did not lose before.
}

Physics::~Physics() {
  world_->SetContactListener(nullptr);
}

void Physics::Register(Rigidbody& rb) {
  Unregister(rb);
  bodies_.push_back({&rb, RefTo(rb).handle(), rb.body_});
}
void Physics::Unregister(Rigidbody& rb) {
  std::erase_if(bodies_, [&](const Body& b) { return b.rb == &rb; });
}

void Physics::DropDeadBodies() {
  std::vector<Body> dead;
  for (const auto& b : bodies_) {
    const auto h = b.handle.lock();
    if (!h || !h->alive) dead.push_back(b);
  }
  for (const auto& b : dead) {
    if (const auto h = b.handle.lock(); h && h->object) {
      b.rb->ReleaseBody();
    } else {
      std::erase_if(bodies_, [&](const Body& x) { return x.body == b.body; });
      world_->DestroyBody(b.body);
    }
  }
}
void Physics::RegisterOwnBody(Collider& c) {
  if (std::find(staticColliders_.begin(), staticColliders_.end(), &c) != staticColliders_.end()) return;
  staticColliders_.push_back(&c);
  ++c.transform().physicsWatchers_;
}
void Physics::UnregisterOwnBody(Collider& c) {
  if (std::erase(staticColliders_, &c) > 0) --c.transform().physicsWatchers_;
}

b2Body& Physics::Ground() {
  if (!ground_) {
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_->CreateBody(&def);
  }
  return *ground_;
}

void Physics::ReleaseGround() {
  if (!ground_ || ground_->GetFixtureList()) return;
  world_->DestroyBody(ground_);
  ground_ = nullptr;
}

bool Physics::Reporting(const Ref<Collider>& c) {
  // An earlier callback of the same step may have switched it off or destroyed it.
  return c && !c->IsDestroyPending() && c->isActiveAndEnabled() && c->fixture_;
}

void Physics::SendTrigger(Collider& self, Collider& other) {
  GameObject& go = self.gameObject();
  if (!go.activeInHierarchy()) return;
  const auto comps = go.GetComponents<Component>();
  World& w = go.world();
  for (const auto& c : comps) {
    if (!c || !c->awoken_ || !c->enabled() || c->IsDestroyPending()) continue;
    w.Guard("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
  }
}

void Physics::Step(float dt) {
  DropDeadBodies();
  // Bodies follow transforms that code moved since the last step (teleports).
  for (const auto& entry : bodies_) {
    Rigidbody* rb = entry.rb;
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    if (t.chainVersion() != rb->syncedVersion_) {
      rb->body_->SetTransform(ToB2(t.position()), ToAngle(t.rotation()));
      rb->body_->SetAwake(true);
      rb->syncedVersion_ = t.chainVersion();
    }
  }
  if (staticMoves_ != staticMovesSeen_) {
    staticMovesSeen_ = staticMoves_;
    for (Collider* c : staticColliders_)
      if (c->transform().chainVersion() != c->syncedVersion_) c->PlaceStatic();
  }
  world_->Step(dt, 8, 3);
  for (const auto& entry : bodies_) {
    Rigidbody* rb = entry.rb;
    if (!rb->body_ || !rb->body_->IsEnabled()) continue;
    Transform& t = rb->transform();
    const b2Vec2 p = rb->body_->GetPosition();
    t.SetFromPhysics({p.x, t.position().y, p.y}, FromAngle(rb->body_->GetAngle()));
    rb->syncedVersion_ = t.chainVersion();
  }
  auto entered = std::move(contacts_->entered);
  contacts_->entered.clear();
  for (auto& pair : entered) {
    if (!Reporting(pair.a) || !Reporting(pair.b)) continue;
    SendTrigger(*pair.a, *pair.b);
    if (Reporting(pair.a) && Reporting(pair.b)) SendTrigger(*pair.b, *pair.a);
  }
}

// ---- Rigidbody ----

void Rigidbody::EnsureBody() {
  if (body_) return;
  b2BodyDef def;
  def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToB2(transform().position());
  def.angle = ToAngle(transform().rotation());
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.allowSleep = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world().physics().world().CreateBody(&def);
  syncedVersion_ = transform().chainVersion();
  ApplyMass();
  world().physics().Register(*this);
}

void Rigidbody::ApplyMass() {
  if (!body_ || kinematic_) return;
  b2MassData md;
  body_->GetMassData(&md);
  const float scale = md.mass > 0 ? mass_ / md.mass : 1.0f;
  md.I = md.mass > 0 ? md.I * scale : mass_;
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody::Awake() { EnsureBody(); }

void Rigidbody::OnEnable() {
  if (body_) body_->SetEnabled(true);
}

void Rigidbody::OnDisable() {
  if (body_) body_->SetEnabled(false);
}

void Rigidbody::OnDestroy() { ReleaseBody(); }

void Rigidbody::ReleaseBody() {
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
    if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer)) {
      c->fixture_ = nullptr;
      c->attached_.reset();
    }
  world().physics().Unregister(*this);
  world().physics().world().DestroyBody(body_);
  body_ = nullptr;
}

void Rigidbody::SetKinematic(bool on) {
  kinematic_ = on;
  if (!body_) return;
  body_->SetType(on ? b2_kinematicBody : b2_dynamicBody);
  if (!on) ApplyMass();
  body_->SetAwake(true);
}

Vec3 Rigidbody::velocity() const {
  if (!body_) return {};
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, 0, v.y};
}
void Rigidbody::SetVelocity(Vec3 v) {
  EnsureBody();
  body_->SetLinearVelocity(ToB2(v));
}
float Rigidbody::angularVelocity() const { return body_ ? -body_->GetAngularVelocity() * kRad2Deg : 0; }
void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  EnsureBody();
  body_->SetAngularVelocity(-degreesPerSecond * kDeg2Rad);
}
void Rigidbody::AddForce(Vec3 force) {
  EnsureBody();
  body_->ApplyForceToCenter(ToB2(force), true);
}
void Rigidbody::AddTorque(float torque) {
  EnsureBody();
  body_->ApplyTorque(-torque, true);
}
float Rigidbody::mass() const { return mass_; }
void Rigidbody::SetMass(float m) {
  mass_ = m > 0 ? m : 1;
  ApplyMass();
}
void Rigidbody::SetLinearDamping(float d) {
  linearDamping_ = d;
  if (body_) body_->SetLinearDamping(d);
}
void Rigidbody::SetAngularDamping(float d) {
  angularDamping_ = d;
  if (body_) body_->SetAngularDamping(d);
}
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::MovePosition(Vec3 p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(Quat q) { transform().SetRotation(q); }

// ---- Colliders ----

void Collider::Awake() {}
void Collider::OnEnable() { Create(); }
void Collider::OnDisable() { Remove(); }
void Collider::OnDestroy() { Remove(); }

void Collider::MakeFixture(b2Body& body, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.friction = 0.3f;
  def.isSensor = isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  if (onGround_) {
    def.filter.categoryBits = kStatic;
  } else if (!attached_) {
    def.filter.categoryBits = kLooseTrigger;
    def.filter.maskBits = kOnRigidbody;
  } else {
    def.filter.categoryBits = kOnRigidbody;
  }
  fixture_ = body.CreateFixture(&def);
}

void Collider::Create() {
  if (fixture_) return;
  attached_ = GetComponentInParent<Rigidbody>();
  if (attached_) {
    attached_->EnsureBody();
    Transform& rbT = attached_->transform();
    const Vec3 offset = rbT.rotation().Inverse() * (transform().position() - rbT.position()) + center;
    AddShape(*attached_->body_, offset, 0);
    attached_->ApplyMass();
    return;
  }
  // No body carries it: a fixture on the static body, or for a trigger a dynamic sensor body
  // that stays put, so that kinematic bodies entering it are reported too.
  onGround_ = !isTrigger;
  if (isTrigger) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(transform().position());
    def.angle = ToAngle(transform().rotation());
    def.gravityScale = 0;
    def.allowSleep = false;
    ownBody_ = world().physics().world().CreateBody(&def);
    AddShape(*ownBody_, center, 0);
    syncedVersion_ = transform().chainVersion();
  } else {
    PlaceStatic();
  }
  world().physics().RegisterOwnBody(*this);
}

void Collider::PlaceStatic() {
  Transform& t = transform();
  syncedVersion_ = t.chainVersion();
  if (ownBody_) {
    ownBody_->SetTransform(ToB2(t.position()), ToAngle(t.rotation()));
    ownBody_->SetAwake(true);
    return;
  }
  // A moved wall: its shape is made again where it now stands.
  b2Body& ground = world().physics().Ground();
  if (fixture_) ground.DestroyFixture(fixture_);
  fixture_ = nullptr;
  const Quat rotation = t.rotation();
  AddShape(ground, t.position() + rotation * center, ToAngle(rotation));
}

void Collider::Remove() {
  Physics& physics = world().physics();
  if (ownBody_) {
    physics.UnregisterOwnBody(*this);
    physics.world().DestroyBody(ownBody_);
    ownBody_ = nullptr;
    fixture_ = nullptr;
    return;
  }
  if (onGround_) {
    physics.UnregisterOwnBody(*this);
    if (fixture_) physics.Ground().DestroyFixture(fixture_);
    physics.ReleaseGround();
    onGround_ = false;
    fixture_ = nullptr;
    return;
  }
  // get(): the body may outlive its Rigidbody's engine object until the next step.
  if (fixture_ && attached_.get() && attached_->body_) {
    attached_->body_->DestroyFixture(fixture_);
    attached_->ApplyMass();
  }
  fixture_ = nullptr;
}

void BoxCollider::AddShape(b2Body& body, Vec3 offset, float angle) {
  b2PolygonShape shape;
  shape.SetAsBox(std::max(0.01f, size.x * 0.5f), std::max(0.01f, size.z * 0.5f), ToB2(offset), angle);
  MakeFixture(body, shape);
}

void SphereCollider::AddShape(b2Body& body, Vec3 offset, float /*angle*/) {
  b2CircleShape shape;
  shape.m_p = ToB2(offset);
  shape.m_radius = std::max(0.01f, radius);
  MakeFixture(body, shape);
}

}  // namespace engine
