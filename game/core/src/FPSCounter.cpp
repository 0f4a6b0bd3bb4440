/*
 * Smooths the frame time in Update and draws its reciprocal as a yellow label in OnGUI while
 * GameManager's showFps is set.
 */
#include "core/FPSCounter.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GameManager.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace game {
namespace {

// Before the first measured frame (or with time stopped) there is no rate to show.
std::int64_t FramesPerSecond(float smoothedDelta) {
  // Written as a negated test so that NaN also gives 0.
  if (!(smoothedDelta > 0)) return 0;
  // Rounds up: a smoothed delta of 0.03 is 33.3 frames per second and shows as 34.
  const double fps = std::ceil(1.0 / static_cast<double>(smoothedDelta));
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int64_t>(fps < kMax ? fps : kMax);
}

}  // namespace

void FPSCounter::Start() {
  fpsStyle.fontSize = 32;
  fpsStyle.fontStyle = engine::FontStyle::Bold;
  fpsStyle.textColor = engine::Color::Yellow();
}

void FPSCounter::Update() { deltaTime += (engine::Time::deltaTime() - deltaTime) * kSmoothing; }

void FPSCounter::OnGUI() {
  if (!GameManager::Instance || !GameManager::Instance->showFps) return;
  engine::GUI::Label(kLabelRect, engine::Format("FPS: {0}", FramesPerSecond(deltaTime)), fpsStyle);
}

}  // namespace game
