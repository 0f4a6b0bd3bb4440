/*
 * Feeds each frame's scaled delta to the scheduled tasks and drops those that are complete. The
 * first instance survives scene loads, and its pending tasks with it.
 */
#include "seasonpass/SeasonPassScheduler.h"

#include <utility>

#include "engine/Clock.h"
#include "engine/GameObject.h"

namespace game::SeasonPassModule {

void SeasonPassScheduler::Awake() {
  if (instance_.Get()) {
    engine::Destroy(gameObject());
    return;
  }
  instance_.Set(engine::RefTo(*this));
  engine::DontDestroyOnLoad(gameObject());
}

void SeasonPassScheduler::Schedule(std::function<void()> taskAction, float delay, bool repeat, float repeatInterval) {
  scheduledTasks.push_back(std::make_unique<ScheduledTask>(std::move(taskAction), delay, repeat, repeatInterval));
}

void SeasonPassScheduler::Update() {
  const float deltaTime = engine::Time::deltaTime();
  // Newest first; tasks added by an action wait for the next frame.
  for (size_t i = scheduledTasks.size(); i-- > 0;) {
    // The list is indexed afresh after this call, because an action that schedules may reallocate
    // the vector.
    scheduledTasks[i]->UpdateTask(deltaTime);
    // Erasing shifts only later entries, which have run this frame or were just added, so the
    // downward walk skips nothing.
    if (scheduledTasks[i]->IsComplete()) scheduledTasks.erase(scheduledTasks.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace game::SeasonPassModule
