#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "vehicle/CarInput.h"

namespace vehicle {

// One forward gear: the speed (km/h) at which it runs out of revs.
struct Gear {
  float maxSpeed = 100;
};

// An arcade car on the Rigidbody of its object, driven in the ground plane. The car's own
// input comes from SetInput (player code or the AI driver); an override record replaces it
// for one frame, and with `externalInput` on the car takes override records only.
class CarController : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::FixedUpdate; }
  // Control flag: while off every input is ignored and the car coasts.
  bool canControl = true;
  // Marks a car driven by the AI driver (dashboards skip such cars).
  bool isAIControlled = false;
  // The car takes only the records handed to OverrideInput.
  bool externalInput = false;

  // Built-in tuning, also taken in place of an asset value that no car can have.
  static constexpr float kDefaultAcceleration = 8;
  static constexpr float kDefaultGrip = 16;
  static inline const std::vector<Gear> kDefaultGears{{60}, {100}, {140}, {180}, {220}};

  // Ascending; the last gear's maxSpeed is the top speed.
  std::vector<Gear> gears = kDefaultGears;
  float acceleration = kDefaultAcceleration;  // m/s^2 from standstill at full throttle
  float brakeDeceleration = 16;               // m/s^2 at full brake
  float handbrakeDeceleration = 6;            // m/s^2 at full handbrake
  float reverseSpeed = 30;                    // km/h
  float reverseAcceleration = 5;              // m/s^2
  float rollingDrag = 0.3f;                   // m/s^2
  float airDrag = 0.0004f;                    // m/s^2 per (m/s)^2
  float wheelbase = 2.6f;                     // m
  float maxSteerAngle = 32;                   // degrees at standstill
  float highSpeedSteerAngle = 6;              // degrees from steerFadeSpeed on
  float steerFadeSpeed = 200;                 // km/h
  float grip = kDefaultGrip;                  // m/s^2 of sideways hold
  float handbrakeGrip = 0.35f;                // share of grip left with the handbrake on
  float nitrousAcceleration = 5;              // m/s^2 at full boost
  float nitrousBoostSpeed = 1.15f;            // boosting lifts the top speed by this factor
  float nitrousDrain = 20;                    // units per second at full boost
  float nitrousRefill = 4;                    // units per second while boost is let go
  float idleRPM = 800;
  float maxRPM = 7000;

  // Sound settings read by CarAudio.
  float maxEngineSoundVolume = 1;
  float idleEngineSoundVolume = 0.4f;
  float maxEngineSoundPitch = 2;
  bool useCollisionAudio = true;

  // The car's own input (player code or the AI driver).
  void SetInput(const CarInput& input);
  const CarInput& ownInput() const { return ownInput_; }
  // Replaces the car's own input for this frame (and the physics steps of the next one).
  void OverrideInput(const CarInput& input);

  // The inputs in force now, finite and in range: zero while the control flag is off.
  CarInput inputs() const;
  float throttleInput() const { return inputs().throttleInput; }
  float brakeInput() const { return inputs().brakeInput; }
  float steerInput() const { return inputs().steerInput; }
  float handbrakeInput() const { return inputs().handbrakeInput; }
  float boostInput() const { return inputs().boostInput; }

  // Speed in km/h, a magnitude.
  float speed() const;
  float topSpeed() const { return gears.empty() ? 0.0f : gears.back().maxSpeed; }
  float engineRPM() const { return rpm_; }
  // 0 to 100.
  float nitrous() const { return nitrous_; }
  bool boosting() const { return boosting_; }
  // 0-based forward gear; -1 while reversing.
  int currentGear() const { return gear_; }
  // Velocity change (km/h) that the last physics step added beyond the car's own model:
  // a collision's strength.
  float impactSpeed() const { return impact_; }
  // Steering lock (degrees) at a speed (km/h).
  float SteerAngleAt(float speedKmh) const;

  // Found once; a reference, so the per-step callers copy no handle.
  const engine::Ref<engine::Rigidbody>& rigidbody() const;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void CheckTuning();
  void Drive(engine::Rigidbody& rb, float dt);
  void UpdateEngine(float forwardKmh, const CarInput& in, float dt);

  mutable engine::Ref<engine::Rigidbody> body_;
  CarInput ownInput_;
  // Inputs are cleaned once when given: the physics step and audio read them many times.
  CarInput cleanInput_;
  CarInput override_;
  std::int64_t overrideFrame_ = -10;
  float rpm_ = 0;
  float nitrous_ = 100;
  bool boosting_ = false;
  int gear_ = 0;
  float impact_ = 0;
  engine::Vec3 lastVelocity_{};
  bool hasLastVelocity_ = false;
  std::uint64_t transformVersion_ = 0;
};

}  // namespace vehicle
