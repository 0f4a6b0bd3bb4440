#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "seasonpass/ScheduledTask.h"

namespace game::SeasonPassModule {

// Process-wide runner of delayed and repeating actions on the scaled frame clock. The first
// one created is kept across scene loads; a later one removes its own object.
class SeasonPassScheduler : public engine::Component {
 public:
  static engine::Ref<SeasonPassScheduler> Instance() { return instance_.Get(); }

  void Schedule(std::function<void()> taskAction, float delay, bool repeat, float repeatInterval);

 protected:
  void Awake() override;
  void Update() override;

 private:
  static inline engine::WorldStatic<engine::Ref<SeasonPassScheduler>> instance_;

  // Held by pointer: an action may schedule while the walk runs, and growing the list must
  // not move the task that is running.
  std::vector<std::unique_ptr<ScheduledTask>> scheduledTasks;
};

}  // namespace game::SeasonPassModule
