/*
 * Drives a car round a closed track of waypoints by handing it a CarInput from the physics step.
 * Update moves currentWaypoint on, and FixedUpdate steers for that same index. The track's points
 * and corner radii are cached first, the speed plan is built from them, and AllowedSpeed reads the
 * plan, so the calls must keep that order. Steering follows the arc to the lane's aim point;
 * throttle and brake follow the gap between allowed and actual speed.
 */
#include "vehicle/AIDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace vehicle {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kMinSpeed = 3;        // m/s: never plans to stand still
constexpr float kStuckSpeed = 1;      // m/s
constexpr float kStuckTime = 1.5f;    // s pushing without moving before backing off
constexpr float kReverseTime = 1.2f;  // s
constexpr float kLaneMargin = 1.5f;   // m kept between the lane and the reach circle
constexpr int kLookAhead = 24;        // waypoints

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }
engine::Vec3 RightOf(engine::Vec3 f) { return engine::Vec3{f.z, 0, -f.x}.Normalized(); }

}  // namespace

void AIDriver::Awake() {
  car_ = GetComponent<CarController>();
  if (!waypointsContainer) waypointsContainer = engine::FindObjectOfType<WaypointsContainer>();
}

void AIDriver::Start() {
  if (!waypointsContainer || waypointsContainer->Count() < 2) return;
  ReadTrack();
  if (!laneFromStart) return;
  const Waypoint& target = waypointsContainer->At(currentWaypoint);
  const engine::Vec3 n = RightOf(Point(currentWaypoint) - Point(currentWaypoint - 1));
  // Keeps the lane inside the circle that counts as reached: radius 8 with a reachShare of 0.5
  // allows 2.5 m to either side.
  const float limit = std::max(0.0f, reachShare * target.radius - kLaneMargin);
  laneOffset = std::clamp(engine::Vec3::Dot(Flat(transform().position() - target.position()), n), -limit, limit);
}

void AIDriver::Update() {
  if (!waypointsContainer || waypointsContainer->Count() == 0) return;
  currentWaypoint = waypointsContainer->Wrap(currentWaypoint);
  const Waypoint& w = waypointsContainer->At(currentWaypoint);
  const engine::Vec3 pos = transform().position();
  const float d = engine::Vec3::Distance(pos, w.position());
  // A waypoint already behind the car counts at its full radius, so a near miss of the reachShare
  // circle does not send the car back.
  const bool passed = engine::Vec3::Dot(Flat(transform().forward()), Flat(w.position() - pos)) < 0;
  // Same distance as the race's progress test, on the same frame's position.
  if (d > 0 && (d < reachShare * w.radius || (passed && d < w.radius)))
    currentWaypoint = waypointsContainer->Wrap(currentWaypoint + 1);
}

// Waypoints stand still: their positions and bends are worked out once.
void AIDriver::ReadTrack() {
  const int n = waypointsContainer->Count();
  points_.clear();
  cornerRadius_.clear();
  // Emptied so that its size no longer matches points_, which makes PlanStale ask for a new plan
  // before AllowedSpeed indexes this one.
  brakingSpeedSq_.clear();
  for (int i = 0; i < n; ++i) points_.push_back(waypointsContainer->At(i).position());
  // Needs a loop of its own: each radius reads both neighbours, so all points must be in place
  // first.
  for (int i = 0; i < n; ++i) cornerRadius_.push_back(CornerRadius(i));
  aimPoints_.clear();
}

engine::Vec3 AIDriver::Point(int index) const { return points_[static_cast<size_t>(waypointsContainer->Wrap(index))]; }

engine::Vec3 AIDriver::AimPoint(int index) const {
  const engine::Vec3 n = RightOf(Point(index + 1) - Point(index - 1));
  return Point(index) + n * laneOffset;
}

const engine::Vec3& AIDriver::CachedAimPoint(int index) {
  // The whole list is rebuilt when laneOffset changes, so the lane may be moved while driving.
  if (aimPoints_.size() != points_.size() || aimOffset_ != laneOffset) {
    aimOffset_ = laneOffset;
    aimPoints_.clear();
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) aimPoints_.push_back(AimPoint(i));
  }
  return aimPoints_[static_cast<size_t>(waypointsContainer->Wrap(index))];
}

float AIDriver::CornerRadius(int index) const {
  const engine::Vec3 u = Flat(Point(index) - Point(index - 1));
  const engine::Vec3 w = Flat(Point(index + 1) - Point(index));
  const float lu = u.Length(), lw = w.Length();
  // Coinciding points have no direction; like a straight, they get a huge radius, which also
  // avoids dividing by zero.
  if (lu < 1e-3f || lw < 1e-3f) return 1e9f;
  const float turn = std::acos(std::clamp(engine::Vec3::Dot(u, w) / (lu * lw), -1.0f, 1.0f));
  if (turn < 1e-4f) return 1e9f;
  // Radius of the circle on which the mean segment is a chord: two 20 m segments meeting at 90
  // degrees give 20 / (2 * 0.707), about 14.1 m.
  return 0.5f * (lu + lw) / (2 * std::sin(turn / 2));
}

float AIDriver::TargetSpeed(int index) const {
  const int i = waypointsContainer->Wrap(index);
  // The driver's own list counts only with exactly one entry per waypoint; otherwise the
  // waypoints' speeds apply.
  if (static_cast<int>(targetSpeeds.size()) == waypointsContainer->Count()) return targetSpeeds[static_cast<size_t>(i)];
  return waypointsContainer->At(i).targetSpeed;
}

float AIDriver::LateralGrip() const { return car_->grip * cornerGripShare; }
float AIDriver::Braking() const { return std::max(0.1f, car_->brakeDeceleration * brakingShare); }

void AIDriver::PlanSpeeds() {
  const int n = waypointsContainer->Count();
  const auto count = static_cast<size_t>(n);
  const int window = std::min(n, kLookAhead);
  plannedGrip_ = LateralGrip();
  plannedBraking_ = Braking();
  plannedTargets_.resize(count);
  std::vector<float> limitSq(count), segment(count);
  for (size_t k = 0; k < count; ++k) {
    const int i = static_cast<int>(k);
    plannedTargets_[k] = TargetSpeed(i);
    // Sideways acceleration v * v / radius may not exceed the grip: 16 m/s^2 on a 14.1 m bend
    // allows about 15 m/s.
    const float v = std::min(plannedTargets_[k] / kKmh, std::sqrt(plannedGrip_ * cornerRadius_[k]));
    limitSq[k] = v * v;
    segment[k] = engine::Vec3::Distance(Point(i), Point(i + 1));
  }
  brakingSpeedSq_.assign(count, 0);
  for (int k = 0; k < n; ++k) {
    float best = std::numeric_limits<float>::max();
    float along = 0;
    for (int i = 0; i < window; ++i) {
      const auto j = static_cast<size_t>(waypointsContainer->Wrap(k + i));
      // Highest squared speed here that braking can still bring down to the limit further on: 10
      // m/s at 50 m with 8 m/s^2 gives 100 + 800, so 30 m/s. At i = 0 it is the waypoint's own
      // limit.
      best = std::min(best, limitSq[j] + 2 * plannedBraking_ * along);
      along += segment[j];
    }
    brakingSpeedSq_[static_cast<size_t>(k)] = best;
  }
}

bool AIDriver::PlanStale() const {
  // Must come first: the checks below index plannedTargets_, which is sized along with the plan.
  if (brakingSpeedSq_.size() != points_.size()) return true;
  if (plannedGrip_ != LateralGrip() || plannedBraking_ != Braking()) return true;
  const auto c = static_cast<size_t>(waypointsContainer->Wrap(currentWaypoint));
  if (TargetSpeed(currentWaypoint) != plannedTargets_[c]) return true;
  // The other targets are compared once per waypoint reached.
  if (checkedWaypoint_ == currentWaypoint) return false;
  for (size_t k = 0; k < plannedTargets_.size(); ++k)
    if (TargetSpeed(static_cast<int>(k)) != plannedTargets_[k]) return true;
  return false;
}

float AIDriver::AllowedSpeed(float distance, float curvature) const {
  float allowed = car_->topSpeed() / kKmh;
  allowed = std::min(allowed, std::sqrt(LateralGrip() / std::max(std::abs(curvature), 1e-4f)));
  // The target's own speed is held; later waypoints are met by braking in time.
  allowed = std::min(allowed, TargetSpeed(currentWaypoint) / kKmh);
  const float planned = brakingSpeedSq_[static_cast<size_t>(waypointsContainer->Wrap(currentWaypoint))];
  // The plan holds squared speeds at the waypoint itself; the stretch still to go adds its own
  // braking distance.
  allowed = std::min(allowed, std::sqrt(planned + 2 * Braking() * distance));
  return std::max(allowed, kMinSpeed);
}

void AIDriver::FixedUpdate() {
  if (!car_ || !car_->canControl) return;
  if (!waypointsContainer || waypointsContainer->Count() < 2) {
    // Without a track it lets go, rather than leave its last input held for good.
    car_->SetInput({});
    return;
  }
  if (static_cast<int>(points_.size()) != waypointsContainer->Count()) ReadTrack();
  if (PlanStale()) PlanSpeeds();
  // Set only after PlanStale has run, or its full comparison of targets would be skipped at each
  // new waypoint.
  checkedWaypoint_ = currentWaypoint;
  const auto& rb = car_->rigidbody();
  if (!rb || rb->isKinematic()) {
    // Time spent frozen must not count as being stuck.
    stuckTime_ = reverseTime_ = 0;
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  const engine::Vec3 pos = Flat(transform().position());
  const engine::Vec3 f = Flat(transform().forward()).Normalized();
  const float speed = car_->speed() / kKmh;

  // Pure pursuit: the arc through the aim point.
  const engine::Vec3 to = Flat(CachedAimPoint(currentWaypoint)) - pos;
  const float distance = std::max(1.0f, to.Length());
  const float error = std::atan2(engine::Vec3::Dot(to, RightOf(f)), engine::Vec3::Dot(to, f));
  // Beyond 90 degrees the sine would shrink again, so a target behind the car gets the full bend
  // instead.
  const float bend = std::abs(error) < 1.5707964f ? std::sin(error) : (error < 0 ? -1.0f : 1.0f);
  const float curvature = 2 * bend / distance;
  // An error of 30 degrees at 10 m gives a curvature of 0.1, and a 2.6 m wheelbase then needs
  // about 14.6 degrees of lock: steer 0.46 where the full lock is 32.
  const float lockDeg = std::atan(curvature * car_->wheelbase) * engine::kRad2Deg;
  const float steer = std::clamp(lockDeg / std::max(1.0f, car_->SteerAngleAt(speed * kKmh)), -1.0f, 1.0f);

  const float gap = AllowedSpeed(distance, curvature) - speed;
  CarInput in;
  in.steerInput = steer;
  in.throttleInput = gap >= 0 ? std::clamp(gap / 2, 0.0f, 1.0f) : 0.0f;
  // Up to 1 m/s too fast the car just coasts, which keeps it from flicking between pedals; 2 m/s
  // over brakes at half, 4 or more fully.
  in.brakeInput = gap < -1 ? std::clamp(-gap / 4, 0.0f, 1.0f) : 0.0f;

  // Pinned against something: back off with the wheels turned the other way.
  if (reverseTime_ > 0) {
    reverseTime_ -= dt;
    in = CarInput{};
    // With no throttle, CarController turns the brake into reverse once the car has almost
    // stopped.
    in.brakeInput = 1;
    in.steerInput = error < 0 ? 1.0f : -1.0f;
  } else {
    // The time must be unbroken: moving off or easing the throttle starts it again from zero.
    stuckTime_ = (speed < kStuckSpeed && in.throttleInput > 0.3f) ? stuckTime_ + dt : 0;
    if (stuckTime_ > kStuckTime) {
      reverseTime_ = kReverseTime;
      stuckTime_ = 0;
    }
  }
  car_->SetInput(in);
}

}  // namespace vehicle
