#pragma once
#include <memory>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "vehicle/Waypoint.h"

namespace game {

// AI target speeds of one difficulty.
struct SpeedData {
  float highSpeed = 0;
  float lowSpeed = 0;
};

// Sets the waypoints' target speeds from the chosen difficulty once, at scene start.
class DifficultyManager : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  std::shared_ptr<GameData> data;
  SpeedData lowDifficulty;
  SpeedData midDifficulty;
  SpeedData highDifficulty;
  std::vector<engine::Ref<vehicle::Waypoint>> highSpeedWaypoints;
  std::vector<engine::Ref<vehicle::Waypoint>> slowSpeedWaypoints;

  // Before any car starts, so AI drivers see the speeds from their first frame.
  int ExecutionOrder() const override { return -50; }

 protected:
  void Start() override;
};

}  // namespace game
