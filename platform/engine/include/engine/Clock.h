#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Fixed: every frame lasts the fixed step (tests, headless runs). Wall: frames last as long
// as they really take (interactive runs).
enum class ClockMode { Fixed, Wall };

// Where the wall clock reads the time; tests hand in their own.
using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

class Clock {
 public:
  // The longest frame the wall clock lets through: a stall (debugger, slow disk, a window
  // being dragged) must not become one huge step.
  static constexpr float kMaxWallDelta = 0.1f;

  Clock(ClockMode mode = ClockMode::Fixed, float step = 1.0f / 60.0f, TimeSource source = {});

  // Starts a new frame: advances every time value.
  void Advance();

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtime() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  std::int64_t frameCount() const { return frames_; }
  float fixedDeltaTime() const { return step_; }
  ClockMode mode() const { return mode_; }

 private:
  ClockMode mode_;
  float step_;
  float deltaTime_ = 0;
  float unscaledDelta_ = 0;
  float timeScale_ = 1;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  std::int64_t frames_ = 0;
  TimeSource source_;
  std::chrono::steady_clock::time_point last_;
  bool started_ = false;
};

// The current world's clock, as game code reads it (single precision).
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
float unscaledTime();
float realtimeSinceStartup();
float timeScale();
void SetTimeScale(float s);
int frameCount();
float fixedDeltaTime();
}  // namespace Time

}  // namespace engine
