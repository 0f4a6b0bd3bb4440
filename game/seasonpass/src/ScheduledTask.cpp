#include "seasonpass/ScheduledTask.h"

#include <utility>

#include "engine/World.h"

namespace game::SeasonPassModule {

ScheduledTask::ScheduledTask(std::function<void()> taskAction, float delay, bool repeat, float repeatInterval)
    : taskAction(std::move(taskAction)), delay(delay), repeat(repeat), repeatInterval(repeatInterval) {}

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
