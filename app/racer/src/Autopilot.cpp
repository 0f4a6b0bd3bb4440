/*
 * Copies the choices of an AI driver onto the race scene's touch controls, so the car is driven
 * through the same input path as a player's. TakeOver adds the driver and the pilot to the local
 * car, and Update then moves the driver's inputs to the controls each frame. A timer kept across
 * frames clicks the reset button when the car stays slow for too long.
 */
#include "racer/Autopilot.h"

#include "content/race/RaceScenes.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "race/RaceUI.h"
#include "race/Vehicle.h"
#include "ui/Button.h"
#include "vehicle/AIDriver.h"
#include "vehicle/TouchControl.h"
#include "vehicle/VehicleSceneManager.h"

namespace racer {
namespace {

constexpr float kStuckSpeed = 4;    // km/h
constexpr float kStuckSeconds = 5;  // longer than the driver takes to back out on its own

void Set(const engine::Ref<vehicle::TouchControl>& control, float value) {
  if (control) control->SetValue(value);
}

}  // namespace

engine::Ref<Autopilot> Autopilot::TakeOver() {
  const auto scene = game::SceneInitializer::Instance.Get();
  // The local car of a single-player or an online race.
  const auto local = vehicle::VehicleSceneManager::ActivePlayerCar();
  if (!scene || !local) return {};
  engine::GameObject& car = local->gameObject();
  // Makes repeated calls harmless: the rounds call this frame after frame, and a car that has a
  // pilot gets no second driver.
  if (auto existing = car.GetComponent<Autopilot>()) return existing;
  auto driver = car.AddComponent<vehicle::AIDriver>();
  driver->targetSpeeds = content::TrackTargetSpeeds(engine::SceneManager::GetActiveScene().buildIndex);
  auto pilot = car.AddComponent<Autopilot>();
  pilot->scene_ = scene;
  pilot->car_ = car.GetComponent<vehicle::CarController>();
  return pilot;
}

void Autopilot::Update() {
  if (!car_ || !scene_) return;
  const vehicle::CarInput& in = car_->ownInput();
  Set(scene_->throttle, in.throttleInput);
  Set(scene_->brake, in.brakeInput);
  Set(scene_->handbrake, in.handbrakeInput);
  Set(scene_->boost, in.boostInput);
  // One signed steering value feeds two controls that take only positive amounts. A steerInput of
  // -0.4 sets right to 0 and left to 0.4, so the unused side is released each frame.
  Set(scene_->steerRight, in.steerInput > 0 ? in.steerInput : 0);
  Set(scene_->steerLeft, in.steerInput < 0 ? -in.steerInput : 0);
  RescueWhenStuck();
}

void Autopilot::RescueWhenStuck() {
  // Time counts only while the race has begun and the car may be driven, so standing at the start
  // is not being stuck. One frame at 4 km/h or more starts the count again.
  if (!scene_->begun() || !car_->canControl || car_->speed() >= kStuckSpeed) {
    stuckSeconds_ = 0;
    return;
  }
  stuckSeconds_ += engine::Time::deltaTime();
  if (stuckSeconds_ < kStuckSeconds) return;
  // Cleared before the click, so a car that is still stuck gets another five seconds before the
  // next reset.
  stuckSeconds_ = 0;
  if (const auto ui = game::RaceUI::instance.Get(); ui && ui->resetButton)
    if (const auto button = ui->resetButton->GetComponent<ui::Button>()) button->Click();
}

}  // namespace racer
