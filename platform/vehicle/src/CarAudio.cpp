/*
 * Turns the car's state into volumes, pitch and one-shot sounds once a frame, after Awake has
 * found the car and the settings.
 */
#include "vehicle/CarAudio.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "vehicle/GlobalSettings.h"

namespace vehicle {

void CarAudio::Awake() {
  car_ = GetComponent<CarController>();
  limits_ = &Settings();
}

void CarAudio::Update() {
  if (!car_ || !limits_) return;
  const CarController& car = *car_;
  const GlobalSettings& limits = *limits_;
  const float span = std::max(1.0f, car.maxRPM - car.idleRPM);
  const float revs = std::clamp((car.engineRPM() - car.idleRPM) / span, 0.0f, 1.0f);
  const float speed = car.speed();

  if (engineSound) {
    // Full throttle is heard at full volume even while the revs are still low.
    const float load = std::max(revs, car.throttleInput());
    engineSound->volume = car.idleEngineSoundVolume + (car.maxEngineSoundVolume - car.idleEngineSoundVolume) * load;
    // Pitch runs from 0.8 at idle to 2 at maxRPM, unless the car's maximum is lower.
    engineSound->pitch = std::min(car.maxEngineSoundPitch, 0.8f + 1.2f * revs);
    if (!engineSound->isPlaying()) engineSound->Play();
  }
  if (gearShiftSound && car.currentGear() != lastGear_) {
    gearShiftSound->volume = limits.maxGearShiftSoundVolume;
    gearShiftSound->Play();
  }
  // Updated even without a shift sound, so one assigned later does not play for an old change.
  lastGear_ = car.currentGear();
  if (brakeSound) brakeSound->volume = (speed > 10 ? car.brakeInput() : 0.0f) * limits.maxBrakeSoundVolume;
  if (windSound)
    windSound->volume = std::clamp(speed / std::max(1.0f, car.topSpeed()), 0.0f, 1.0f) * limits.maxWindSoundVolume;
  if (crashSound && car.useCollisionAudio && car.impactSpeed() > crashImpactSpeed) {
    // An impact of 25 km/h plays at half the limit, 50 or more at the full limit.
    crashSound->volume = std::min(1.0f, car.impactSpeed() / 50) * limits.maxCrashSoundVolume;
    crashSound->Play();
  }
}

}  // namespace vehicle
