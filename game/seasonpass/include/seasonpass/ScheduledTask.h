#pragma once
#include <functional>

namespace game::SeasonPassModule {

// A delayed, optionally repeating action advanced by the scheduler's frame walk.
class ScheduledTask {
 public:
  ScheduledTask(std::function<void()> action, float delaySeconds, bool repeats, float intervalSeconds);

  // Runs the action at most once per call; an action that throws is logged and counts as run.
  void UpdateTask(float deltaTime);
  bool IsComplete() const { return isComplete_; }

 private:
  std::function<void()> taskAction;
  float delay;
  bool repeat;
  float repeatInterval;
  float timer = 0;
  bool isComplete_ = false;
};

}  // namespace game::SeasonPassModule
