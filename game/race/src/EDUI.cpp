/*
 * Feeds the HUD's sliders, speed text and needle from the active car on each update. A car that is
 * AI driven or not yet controllable is skipped, which leaves the last values on display.
 */
#include "race/EDUI.h"

#include <cmath>
#include <string>

namespace game {

// Pads to two digits with the sign kept outside: 7.4 gives "07", -3 gives "-03", and a speed that
// is not finite gives "00".
std::string EDUI::SpeedText(float kmh) {
  const long whole = std::isfinite(kmh) ? std::lround(kmh) : 0;
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return whole < 0 ? "-" + digits : digits;
}

void EDUI::Update() {
  vehicle = autoAssignVehicle ? activePlayerCar() : engine::Ref<::vehicle::CarController>{};
  if (!vehicle) return;
  if (!vehicle->canControl || vehicle->isAIControlled) return;
  if (rpmSlider) rpmSlider->SetValue(vehicle->engineRPM() / 50.0f);
  if (nosSlider) nosSlider->SetValue(vehicle->nitrous() / 100.0f);
  const float kmh = vehicle->speed();
  if (speed) speed->text = SpeedText(kmh);
  KMHNeedleRotation = kmh;
  if (speedNiddle) {
    engine::Transform& needle = speedNiddle->transform();
    const engine::Vec3 e = needle.eulerAngles();
    needle.SetEulerAngles({e.x, e.y, -KMHNeedleRotation});
  }
}

}  // namespace game
