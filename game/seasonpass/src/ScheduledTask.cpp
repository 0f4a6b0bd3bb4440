#include "seasonpass/ScheduledTask.h"

#include <utility>

#include "engine/World.h"

namespace game::SeasonPassModule {

ScheduledTask::ScheduledTask(std::function<void()> action, float delaySeconds, bool repeats, float intervalSeconds)
    : taskAction(std::move(action)), delay(delaySeconds), repeat(repeats), repeatInterval(intervalSeconds) {}

void ScheduledTask::UpdateTask(float deltaTime) {
  if (isComplete_) return;
  timer += deltaTime;
  if (timer < delay) return;
  // A failing action must not stop the frame's walk nor be retried every frame.
  if (taskAction) engine::World::Current().Guard("scheduled task", taskAction);
  if (repeat)
    timer = delay - repeatInterval;
  else
    isComplete_ = true;
}

}  // namespace game::SeasonPassModule
