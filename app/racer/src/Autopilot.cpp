#include "racer/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/Clock.h"
#include "race/OnlineRace.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "race/Vehicle.h"
#include "ui/Button.h"
#include "vehicle/VehicleSceneManager.h"
#include "vehicle/WaypointsContainer.h"

namespace racer {
namespace {

constexpr float kStuckSpeed = 4;        // km/h
constexpr float kStuckSeconds = 3;
constexpr float kFullLockDegrees = 25;  // heading error that takes full steering

float Flat(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Heading error in degrees, positive when the target lies to the right.
float SignedAngle(engine::Vec3 forward, engine::Vec3 toTarget) {
  const float cross = forward.z * toTarget.x - forward.x * toTarget.z;
  const float dot = forward.x * toTarget.x + forward.z * toTarget.z;
  return std::atan2(cross, dot) * 180.0f / std::numbers::pi_v<float>;
}

// The waypoint the car heads for, from its single-player or its online lap tracking.
std::optional<int> HeadingFor(const vehicle::CarController& car) {
  if (const auto progress = car.GetComponent<game::Vehicle>()) return progress->currentWaypointIndex;
  if (const auto progress = car.gameObject().GetComponent<game::NetworkedLapCar>()) return progress->CurrentWaypointIndex();
  return std::nullopt;
}

void Set(const engine::Ref<vehicle::TouchControl>& control, float value) {
  if (control) control->SetValue(value);
}

}  // namespace

void Autopilot::Drive() {
  const auto init = game::SceneInitializer::Instance.Get();
  if (!init) return;
  const auto car = vehicle::VehicleSceneManager::ActivePlayerCar();
  if (!car) return;
  const auto heading = HeadingFor(*car);
  const auto container = engine::FindObjectOfType<vehicle::WaypointsContainer>();
  if (!heading || !container || container->Count() == 0) return;
  const vehicle::WaypointsContainer& track = *container;

  const engine::Vec3 position = car->transform().position();
  const engine::Vec3 forward = car->transform().forward();
  const float speed = car->speed();

  // Aim at the first waypoint far enough ahead along the track.
  const float lookahead = 10 + speed * 0.2f;
  const int index = *heading;
  engine::Vec3 aim = track.At(index).position();
  float travelled = Flat(aim - position);
  float targetSpeed = track.At(index).targetSpeed;
  for (int step = 1; step < track.Count() && travelled < lookahead; ++step) {
    const engine::Vec3 next = track.At(index + step).position();
    travelled += Flat(next - aim);
    aim = next;
  }
  for (int step = 0; step < 2; ++step) targetSpeed = std::min(targetSpeed, track.At(index + step).targetSpeed);

  const float error = SignedAngle(forward, aim - position);
  const float steer = std::clamp(error / kFullLockDegrees, -1.0f, 1.0f);
  float allowed = targetSpeed;
  if (std::abs(error) > 45) allowed = std::min(allowed, 40.0f);

  Set(init->steerRight, std::max(0.0f, steer));
  Set(init->steerLeft, std::max(0.0f, -steer));
  Set(init->throttle, speed < allowed ? 1.0f : 0.0f);
  Set(init->brake, speed > allowed + 10 ? 1.0f : 0.0f);
  Set(init->handbrake, 0);
  Set(init->boost, 0);

  // A car against a wall: back on the track through the reset button.
  if (!init->begun() || !car->canControl || speed >= kStuckSpeed) {
    stuckSeconds_ = 0;
    return;
  }
  stuckSeconds_ += engine::Time::deltaTime();
  if (stuckSeconds_ < kStuckSeconds) return;
  stuckSeconds_ = 0;
  if (const auto ui = game::RaceUI::instance.Get(); ui && ui->resetButton)
    if (const auto button = ui->resetButton->GetComponent<ui::Button>()) button->Click();
}

}  // namespace racer
