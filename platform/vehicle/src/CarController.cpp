#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace vehicle {

namespace {

constexpr float kKmh = 3.6f;
// m: the most a car travels in one step, whatever the step; well under what the physics moves a body.
constexpr float kMaxStepTravel = 1.9f;

float Toward0(float v, float amount) {
  if (std::abs(v) <= amount) return 0;
  return v > 0 ? v - amount : v + amount;
}

// Share of the drive left at a fraction x of the top speed: it fades out close to the top,
// so full throttle settles on the top speed itself.
float Taper(float x) {
  constexpr float knee = 0.9f;
  if (x <= 0) return 1;
  if (x >= 1) return 0;
  const float base = 1 - 0.5f * std::min(x, knee);
  return x < knee ? base : base * (1 - x) / (1 - knee);
}

float Clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// Inputs come from the network too: keep them finite and in range.
CarInput Sanitised(const CarInput& in) {
  return {Clean(in.throttleInput, 0, 1), Clean(in.brakeInput, 0, 1),     Clean(in.steerInput, -1, 1),
          Clean(in.clutchInput, 0, 1),   Clean(in.handbrakeInput, 0, 1), Clean(in.boostInput, 0, 1)};
}

engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3{v.x, 0, v.z}.Normalized(); }

}  // namespace

void CarController::Awake() {
  CheckTuning();
  rpm_ = idleRPM;
}

// The tuning is made from asset values: one that is not finite, or far beyond any car,
// would turn every physics step into NaN or unbounded work.
void CarController::CheckTuning() {
  const auto checked = [&](float v, float lo, float hi, float fallback, const char* name) {
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
    engine::Debug::LogError(engine::Format("Car '{0}': {1} {2} is outside {3} to {4}; {5} is used instead",
                                           gameObject().name(), name, v, lo, hi, fallback));
    return fallback;
  };
  acceleration = checked(acceleration, 0, 100, kDefaultAcceleration, "acceleration");
  grip = checked(grip, 0, 200, kDefaultGrip, "grip");
  bool gearsOk = !gears.empty() && gears.size() <= 16;
  for (size_t i = 0; gearsOk && i < gears.size(); ++i) {
    const float top = gears[i].maxSpeed;
    gearsOk = std::isfinite(top) && top > 0 && top <= 1000 && (i == 0 || top >= gears[i - 1].maxSpeed);
  }
  if (!gearsOk) {
    engine::Debug::LogError(
        engine::Format("Car '{0}': gears are not 1 to 16 ascending speeds up to 1000 km/h; "
                       "the built-in gears are used instead",
                       gameObject().name()));
    gears = kDefaultGears;
  }
}

void CarController::SetInput(const CarInput& input) {
  ownInput_ = input;
  cleanInput_ = Sanitised(input);
}

void CarController::OverrideInput(const CarInput& input) {
  override_ = Sanitised(input);
  overrideFrame_ = engine::Time::frameCount();
}

CarInput CarController::inputs() const {
  if (!canControl) return {};
  // A record counts for the frame it was given in and the physics steps of the next one.
  if (engine::Time::frameCount() - overrideFrame_ <= 1) return override_;
  return externalInput ? CarInput{} : cleanInput_;
}

float CarController::speed() const {
  const auto& rb = rigidbody();
  if (!rb) return 0;
  const engine::Vec3 v = rb->velocity();
  return engine::Vec3{v.x, 0, v.z}.Length() * kKmh;
}

float CarController::SteerAngleAt(float speedKmh) const {
  const float t = steerFadeSpeed > 0 ? std::clamp(std::abs(speedKmh) / steerFadeSpeed, 0.0f, 1.0f) : 1.0f;
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

const engine::Ref<engine::Rigidbody>& CarController::rigidbody() const {
  if (!body_) body_ = GetComponent<engine::Rigidbody>();
  return body_;
}

void CarController::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  const auto& rb = rigidbody();
  if (!rb || rb->isKinematic()) {
    // Frozen: nothing drives it, and nothing it meets counts as an impact.
    hasLastVelocity_ = false;
    impact_ = 0;
    boosting_ = false;
    UpdateEngine(0, inputs(), dt);
    return;
  }
  Drive(*rb, dt);
}

void CarController::Drive(engine::Rigidbody& rb, float dt) {
  const CarInput in = inputs();
  engine::Vec3 v = rb.velocity();
  v.y = 0;
  // A non-finite velocity set from outside would otherwise stay for good and take the
  // body's position with it.
  const bool finite = std::isfinite(v.x) && std::isfinite(v.z);
  if (!finite) v = {};
  // A teleport (a reset onto the track) is no collision.
  const bool teleported = transform().version() != transformVersion_;
  impact_ = hasLastVelocity_ && !teleported && finite ? (v - lastVelocity_).Length() * kKmh : 0;

  const engine::Vec3 f = Flat(transform().forward());
  const engine::Vec3 r{f.z, 0, -f.x};
  float vF = engine::Vec3::Dot(v, f);
  float vR = engine::Vec3::Dot(v, r);
  const float s = v.Length();
  const float top = std::max(1.0f, topSpeed() / kKmh);
  const float drag = s > 0.01f ? rollingDrag + airDrag * s * s : 0;
  const float engaged = 1 - in.clutchInput;

  vF = Toward0(vF, drag * dt);
  if (vF >= -0.5f && in.throttleInput > 0) {
    // Below the top speed the engine also makes up for drag, so the top speed is reached.
    const float dragMakeUp = (vF > 0 && vF < top) ? drag : 0;
    vF += in.throttleInput * engaged * (acceleration * Taper(vF / top) + dragMakeUp) * dt;
  } else if (vF < -0.5f && in.throttleInput > 0) {
    vF = std::min(0.0f, vF + brakeDeceleration * in.throttleInput * dt);
  }
  boosting_ = in.boostInput > 0 && nitrous_ > 0 && vF >= 0;
  if (boosting_) vF += nitrousAcceleration * in.boostInput * Taper(vF / (top * nitrousBoostSpeed)) * dt;
  if (vF > 0.5f) {
    vF = std::max(0.0f, vF - brakeDeceleration * in.brakeInput * dt);
  } else if (in.brakeInput > 0 && in.throttleInput < 0.05f) {
    const float reverseTop = std::max(1.0f, reverseSpeed / kKmh);
    vF -= reverseAcceleration * in.brakeInput * Taper(-vF / reverseTop) * dt;
  }
  // Faster than the physics can move the body would be cut back there and read as a crash.
  const float maxSpeed = kMaxStepTravel / std::max(dt, 1e-4f);
  vF = std::clamp(Toward0(vF, handbrakeDeceleration * in.handbrakeInput * dt), -maxSpeed, maxSpeed);

  const float hold = grip * (1 + (handbrakeGrip - 1) * in.handbrakeInput);
  vR = Toward0(vR, hold * dt);

  // Yaw from the steering geometry, capped at what the tyres can hold at this speed.
  const float lock = in.steerInput * SteerAngleAt(s * kKmh) * engine::kDeg2Rad;
  const float limit = grip * 1.1f * (1 + 0.6f * in.handbrakeInput) / std::max(s, 1.0f);
  const float yawRate = std::clamp(vF / std::max(0.5f, wheelbase) * std::tan(lock), -limit, limit);
  rb.SetAngularVelocity(yawRate * engine::kRad2Deg);

  lastVelocity_ = f * vF + r * vR;
  hasLastVelocity_ = true;
  rb.SetVelocity(lastVelocity_);
  transformVersion_ = transform().version();
  UpdateEngine(vF * kKmh, in, dt);
}

void CarController::UpdateEngine(float forwardKmh, const CarInput& in, float dt) {
  // Refills only once boost is let go, so an empty tank does not trickle-boost.
  // Clamped both ways: the rates are editor values and may be negative.
  if (boosting_)
    nitrous_ = std::clamp(nitrous_ - nitrousDrain * in.boostInput * dt, 0.0f, 100.0f);
  else if (in.boostInput <= 0)
    nitrous_ = std::clamp(nitrous_ + nitrousRefill * dt, 0.0f, 100.0f);

  const float kmh = std::abs(forwardKmh);
  float lo = 0;
  float hi = std::max(1.0f, reverseSpeed);
  if (forwardKmh < -1) {
    gear_ = -1;
  } else {
    const float top = topSpeed();
    gear_ = 0;
    hi = 0;
    for (size_t i = 0; i < gears.size(); ++i) {
      lo = hi;
      hi = std::max(lo, std::min(gears[i].maxSpeed, top));
      gear_ = static_cast<int>(i);
      if (kmh < hi) break;
    }
  }
  float revs = hi > lo ? std::clamp((kmh - lo) / (hi - lo), 0.0f, 1.0f) : 1.0f;
  if (in.clutchInput > 0.5f) revs = in.throttleInput;  // declutched: the engine revs freely
  rpm_ = idleRPM + (maxRPM - idleRPM) * revs;
}

}  // namespace vehicle
