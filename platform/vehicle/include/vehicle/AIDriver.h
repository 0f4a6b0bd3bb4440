#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "vehicle/CarController.h"
#include "vehicle/WaypointsContainer.h"

namespace vehicle {

// Drives the CarController on its object around the scene's waypoint container: steers for
// its target waypoint, holds that waypoint's target speed and brakes ahead of corners and
// slower waypoints. It moves on to the next waypoint only once well inside the radius (or
// inside it and past it), so a once-per-frame "closer than the radius" test on the car
// never misses a waypoint that this driver counted. Gives the car no input while its
// control flag is off, and lets go of it without a track (fewer than two waypoints).
// Waypoint positions are read once when it starts. Target speeds may change (a difficulty
// set-up), unless the driver is given speeds of its own: the speed plan is made again when
// one it was made with differs.
class AIDriver : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::FixedUpdate | engine::FrameHook::Update; }
  engine::Ref<WaypointsContainer> waypointsContainer;  // found in the scene when unset
  int currentWaypoint = 0;
  // Metres to the right of the waypoints that this car keeps to; taken from where the car
  // starts when `laneFromStart` is on.
  float laneOffset = 0;
  bool laneFromStart = true;
  float reachShare = 0.5f;       // share of the radius that counts as reached
  float cornerGripShare = 0.7f;  // share of the car's grip used in corners
  float brakingShare = 0.6f;     // share of the car's braking used when planning
  // Target speeds (km/h) held in place of the waypoints' own, one per waypoint in order;
  // ignored unless there is one for every waypoint.
  std::vector<float> targetSpeeds;

  // Feeds the car before the car's own physics step.
  int ExecutionOrder() const override { return -10; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void ReadTrack();
  engine::Vec3 Point(int index) const;
  engine::Vec3 AimPoint(int index) const;
  const engine::Vec3& CachedAimPoint(int index);
  float CornerRadius(int index) const;
  float AllowedSpeed(float distance, float curvature) const;
  float LateralGrip() const;
  float Braking() const;
  // Per waypoint, the most (squared) that a car may have there and still meet every later
  // waypoint's speed within the look-ahead by braking in time.
  void PlanSpeeds();
  bool PlanStale() const;
  float TargetSpeed(int index) const;

  engine::Ref<CarController> car_;
  std::vector<engine::Vec3> points_;
  std::vector<float> cornerRadius_;
  // Aim points for aimOffset_, worked out once per lane.
  std::vector<engine::Vec3> aimPoints_;
  float aimOffset_ = 0;
  std::vector<float> plannedTargets_;  // km/h, as the plan read them
  std::vector<float> brakingSpeedSq_;  // (m/s)^2
  float plannedGrip_ = -1;
  float plannedBraking_ = -1;
  int checkedWaypoint_ = -1;  // all targets were compared when heading here
  float stuckTime_ = 0;
  float reverseTime_ = 0;
};

}  // namespace vehicle
