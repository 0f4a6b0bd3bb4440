/*
 * Moves a world's time forward by one step per call and answers the free Time queries from
 * whichever world is current. Each advance first settles a single unscaled delta, from the fixed
 * step or the time source, and then derives the scaled delta and the running totals from it.
 */
#include "engine/Clock.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

Clock::Clock(ClockMode mode, float step, TimeSource source)
    : mode_(mode), step_(step), source_(source ? std::move(source) : TimeSource(std::chrono::steady_clock::now)) {}

void Clock::Advance() {
  if (mode_ == ClockMode::Fixed) {
    unscaledDelta_ = step_;
    realtime_ += step_;
  } else {
    const auto now = source_();
    if (!started_) {
      started_ = true;
      // The first wall-clock advance has no earlier reading to subtract, so it counts as one
      // nominal step.
      unscaledDelta_ = step_;
    } else {
      // A clock that went backwards counts as no time.
      unscaledDelta_ = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, kMaxWallDelta);
    }
    last_ = now;
    // Adds the clamped delta, so after a stall longer than kMaxWallDelta this total lags behind
    // the source.
    realtime_ += unscaledDelta_;
  }
  // With a delta of 0.02 and a time scale of 0.5, time_ gains 0.01 while unscaledTime_ gains 0.02.
  deltaTime_ = unscaledDelta_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDelta_;
  ++frames_;
}

namespace Time {
float deltaTime() { return World::Current().clock().deltaTime(); }
float unscaledDeltaTime() { return World::Current().clock().unscaledDeltaTime(); }
float time() { return static_cast<float>(World::Current().clock().time()); }
float unscaledTime() { return static_cast<float>(World::Current().clock().unscaledTime()); }
float realtimeSinceStartup() { return static_cast<float>(World::Current().clock().realtime()); }
float timeScale() { return World::Current().clock().timeScale(); }
void SetTimeScale(float s) { World::Current().clock().SetTimeScale(s); }
int frameCount() { return static_cast<int>(World::Current().clock().frameCount()); }
float fixedDeltaTime() { return World::Current().clock().fixedDeltaTime(); }
}  // namespace Time

}  // namespace engine
