#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <type_traits>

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
// The opaque handles of the header are the library's own objects.
b2Body* Lib(PhysicsBody* b) { return reinterpret_cast<b2Body*>(b); }
b2Body& Lib(PhysicsBody& b) { return reinterpret_cast<b2Body&>(b); }
b2Fixture* Lib(PhysicsFixture* f) { return reinterpret_cast<b2Fixture*>(f); }
PhysicsBody* Opaque(b2Body* b) { return reinterpret_cast<PhysicsBody*>(b); }
PhysicsFixture* Opaque(b2Fixture* f) { return reinterpret_cast<PhysicsFixture*>(f); }

// Box2D's tolerances are fixed lengths, its fat-box margin among them: a shape that moves
// more than 0.4 a step goes back into the broad phase every step, and cars at speed do. The
// simulation therefore runs at kScale of the game's size, where lengths, velocities and
// forces scale by kScale, torques and inertia by its square; masses and angles stay.
constexpr float kScale = 0.25f;
constexpr float kTorqueScale = kScale * kScale;

// The ground plane: engine (x, z) is Box2D (x, y); a yaw of +t degrees is a Box2D angle of -t.
b2Vec2 ToB2(Vec3 v) { return {v.x * kScale, v.z * kScale}; }
Vec3 FromB2(b2Vec2 v, float y) { return {v.x / kScale, y, v.y / kScale}; }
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

class Contacts : public b2ContactListener {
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

}  // namespace

struct Physics::Simulation {
  // The time-of-impact pass stays on: without it a car sliding sideways at top speed passes
  // a metre-thick wall, and cars scraping walls lose time they did not lose before.
  Simulation() { world.SetContactListener(&contacts); }
  ~Simulation() { world.SetContactListener(nullptr); }
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;
  b2World world{b2Vec2(0, 0)};
  Contacts contacts;
  b2Body* ground = nullptr;
};

Physics::Physics() : sim_(std::make_unique<Simulation>()) {}

Physics::~Physics() = default;

int Physics::bodyCount() const { return sim_->world.GetBodyCount(); }
int Physics::contactCount() const { return sim_->world.GetContactCount(); }
Physics::StepTimes Physics::lastStepTimes() const {
  const b2Profile& profile = sim_->world.GetProfile();
  return {profile.step, profile.solve};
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
      sim_->world.DestroyBody(Lib(b.body));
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

PhysicsBody& Physics::Ground() {
  if (!sim_->ground) {
    b2BodyDef def;
    def.type = b2_staticBody;
    sim_->ground = sim_->world.CreateBody(&def);
  }
  return *Opaque(sim_->ground);
}

void Physics::ReleaseGround() {
  b2Body*& ground = sim_->ground;
  if (!ground || ground->GetFixtureList()) return;
  sim_->world.DestroyBody(ground);
  ground = nullptr;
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
      b2Body* body = Lib(rb->body_);
      body->SetTransform(ToB2(t.position()), ToAngle(t.rotation()));
      body->SetAwake(true);
      rb->syncedVersion_ = t.chainVersion();
    }
  }
  if (staticMoves_ != staticMovesSeen_) {
    staticMovesSeen_ = staticMoves_;
    for (Collider* c : staticColliders_)
      if (c->transform().chainVersion() != c->syncedVersion_) c->PlaceStatic();
  }
  sim_->world.Step(dt, 8, 3);
  for (const auto& entry : bodies_) {
    Rigidbody* rb = entry.rb;
    const b2Body* body = Lib(rb->body_);
    if (!body || !body->IsEnabled()) continue;
    Transform& t = rb->transform();
    t.SetFromPhysics(FromB2(body->GetPosition(), t.position().y), FromAngle(body->GetAngle()));
    rb->syncedVersion_ = t.chainVersion();
  }
  auto entered = std::move(sim_->contacts.entered);
  sim_->contacts.entered.clear();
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
  body_ = Opaque(world().physics().sim_->world.CreateBody(&def));
  syncedVersion_ = transform().chainVersion();
  ApplyMass();
  world().physics().Register(*this);
}

void Rigidbody::ApplyMass() {
  if (!body_ || kinematic_) return;
  b2Body* body = Lib(body_);
  b2MassData md;
  body->GetMassData(&md);
  const float scale = md.mass > 0 ? mass_ / md.mass : 1.0f;
  md.I = md.mass > 0 ? md.I * scale : mass_ * kTorqueScale;
  md.mass = mass_;
  body->SetMassData(&md);
}

void Rigidbody::Awake() { EnsureBody(); }

void Rigidbody::OnEnable() {
  if (body_) Lib(body_)->SetEnabled(true);
}

void Rigidbody::OnDisable() {
  if (body_) Lib(body_)->SetEnabled(false);
}

void Rigidbody::OnDestroy() { ReleaseBody(); }

void Rigidbody::ReleaseBody() {
  if (!body_) return;
  b2Body* body = Lib(body_);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer)) {
      c->fixture_ = nullptr;
      c->attached_.reset();
    }
  world().physics().Unregister(*this);
  world().physics().sim_->world.DestroyBody(body);
  body_ = nullptr;
}

void Rigidbody::SetKinematic(bool on) {
  kinematic_ = on;
  if (!body_) return;
  Lib(body_)->SetType(on ? b2_kinematicBody : b2_dynamicBody);
  if (!on) ApplyMass();
  Lib(body_)->SetAwake(true);
}

Vec3 Rigidbody::velocity() const {
  if (!body_) return {};
  return FromB2(Lib(body_)->GetLinearVelocity(), 0);
}
void Rigidbody::SetVelocity(Vec3 v) {
  EnsureBody();
  Lib(body_)->SetLinearVelocity(ToB2(v));
}
float Rigidbody::angularVelocity() const { return body_ ? -Lib(body_)->GetAngularVelocity() * kRad2Deg : 0; }
void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  EnsureBody();
  Lib(body_)->SetAngularVelocity(-degreesPerSecond * kDeg2Rad);
}
void Rigidbody::AddForce(Vec3 force) {
  EnsureBody();
  Lib(body_)->ApplyForceToCenter(ToB2(force), true);
}
void Rigidbody::AddTorque(float torque) {
  EnsureBody();
  Lib(body_)->ApplyTorque(-torque * kTorqueScale, true);
}
float Rigidbody::mass() const { return mass_; }
void Rigidbody::SetMass(float m) {
  mass_ = m > 0 ? m : 1;
  ApplyMass();
}
void Rigidbody::SetLinearDamping(float d) {
  linearDamping_ = d;
  if (body_) Lib(body_)->SetLinearDamping(d);
}
void Rigidbody::SetAngularDamping(float d) {
  angularDamping_ = d;
  if (body_) Lib(body_)->SetAngularDamping(d);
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

PhysicsFixture* Collider::AddFixture(PhysicsBody& body, const ColliderShape& outline, Vec3 offset, float angle) {
  // Box2D copies the shape into the fixture.
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  std::visit(
      [&](const auto& o) {
        using Outline = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<Outline, BoxShape>) {
          box.SetAsBox(o.halfX * kScale, o.halfZ * kScale, ToB2(offset), angle);
          def.shape = &box;
        } else {
          circle.m_p = ToB2(offset);
          circle.m_radius = o.radius * kScale;
          def.shape = &circle;
        }
      },
      outline);
  def.density = 1;
  def.friction = 0.3f;
  def.restitutionThreshold *= kScale;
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
  return Opaque(Lib(body).CreateFixture(&def));
}

namespace {
// Slanted walls longer than this (in game units, measured across the axis they slant from)
// are made in pieces.
constexpr float kPieceSpan = 2;
constexpr int kMaxPieces = 64;
}  // namespace

void Collider::AddToGround(PhysicsBody& ground, Vec3 at, float angle) {
  const ColliderShape outline = shape();
  const auto* box = std::get_if<BoxShape>(&outline);
  // A long box at a slant has bounds far larger than itself, and every car near it keeps a
  // contact, with a time-of-impact test each step, though it never touches. Made of shorter
  // boxes end to end (the same rectangle), each piece's bounds stay close to it.
  const bool alongZ = box && box->halfZ >= box->halfX;
  const float half = box ? std::max(box->halfX, box->halfZ) : 0;
  const float thickness = box ? 2 * std::min(box->halfX, box->halfZ) : 0;
  const float slant = std::min(std::abs(std::sin(angle)), std::abs(std::cos(angle)));
  const float across = 2 * half * slant;
  const int pieces = across > kPieceSpan ? std::min(kMaxPieces, static_cast<int>(std::ceil(across / kPieceSpan))) : 1;
  if (pieces == 1 || 2 * half / static_cast<float>(pieces) < thickness) {
    fixture_ = AddFixture(ground, outline, at, angle);
    return;
  }
  // The long axis in game (x, z): Box2D's local y is (-sin, cos), its local x (cos, sin).
  const Vec3 axis = alongZ ? Vec3{-std::sin(angle), 0, std::cos(angle)} : Vec3{std::cos(angle), 0, std::sin(angle)};
  const float pieceHalf = half / static_cast<float>(pieces);
  const BoxShape piece = alongZ ? BoxShape{box->halfX, pieceHalf} : BoxShape{pieceHalf, box->halfZ};
  for (int i = 0; i < pieces; ++i) {
    const Vec3 offset = at + axis * (pieceHalf * static_cast<float>(2 * i + 1) - half);
    PhysicsFixture* f = AddFixture(ground, piece, offset, angle);
    if (i == 0)
      fixture_ = f;
    else
      pieces_.push_back(f);
  }
}

void Collider::RemoveFromGround(PhysicsBody& ground) {
  if (fixture_) Lib(ground).DestroyFixture(Lib(fixture_));
  for (PhysicsFixture* f : pieces_) Lib(ground).DestroyFixture(Lib(f));
  fixture_ = nullptr;
  pieces_.clear();
}

void Collider::Create() {
  if (fixture_) return;
  attached_ = GetComponentInParent<Rigidbody>();
  if (attached_) {
    attached_->EnsureBody();
    Transform& rbT = attached_->transform();
    const Vec3 offset = rbT.rotation().Inverse() * (transform().position() - rbT.position()) + center;
    fixture_ = AddFixture(*attached_->body_, shape(), offset, 0);
    attached_->ApplyMass();
    return;
  }
  // No body carries it: a fixture on the static body, or for a trigger a dynamic sensor body
  // that stays put, so that kinematic bodies entering it are reported too. It may sleep: it
  // never moves by itself, the bodies that enter it are awake, and the solver then skips it.
  onGround_ = !isTrigger;
  if (isTrigger) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(transform().position());
    def.angle = ToAngle(transform().rotation());
    def.gravityScale = 0;
    ownBody_ = Opaque(world().physics().sim_->world.CreateBody(&def));
    fixture_ = AddFixture(*ownBody_, shape(), center, 0);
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
    Lib(ownBody_)->SetTransform(ToB2(t.position()), ToAngle(t.rotation()));
    Lib(ownBody_)->SetAwake(true);
    return;
  }
  // A moved wall: its shape is made again where it now stands.
  PhysicsBody& ground = world().physics().Ground();
  RemoveFromGround(ground);
  const Quat rotation = t.rotation();
  AddToGround(ground, t.position() + rotation * center, ToAngle(rotation));
}

void Collider::Remove() {
  Physics& physics = world().physics();
  if (ownBody_) {
    physics.UnregisterOwnBody(*this);
    physics.sim_->world.DestroyBody(Lib(ownBody_));
    ownBody_ = nullptr;
    fixture_ = nullptr;
    return;
  }
  if (onGround_) {
    physics.UnregisterOwnBody(*this);
    RemoveFromGround(physics.Ground());
    physics.ReleaseGround();
    onGround_ = false;
    return;
  }
  // get(): the body may outlive its Rigidbody's engine object until the next step.
  if (fixture_ && attached_.get() && attached_->body_) {
    Lib(attached_->body_)->DestroyFixture(Lib(fixture_));
    attached_->ApplyMass();
  }
  fixture_ = nullptr;
}

ColliderShape BoxCollider::shape() const {
  return BoxShape{std::max(0.01f, size.x * 0.5f), std::max(0.01f, size.z * 0.5f)};
}

ColliderShape SphereCollider::shape() const { return CircleShape{std::max(0.01f, radius)}; }

}  // namespace engine
