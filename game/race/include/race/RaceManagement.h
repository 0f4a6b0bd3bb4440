#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "race/CarWaypointData.h"

namespace game {

class Vehicle;
class RaceUI;

// Standings, finish places and rewards of a single-player race. Lives on the single-player
// spawner beside SingleplayerSetUp.
class RaceManagement : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update; }
  static inline engine::WorldStatic<engine::Ref<RaceManagement>> instance;

  std::vector<engine::Ref<Vehicle>> vehicles;  // registration order
  std::vector<CarWaypointData> carWaypoints;   // this frame's standings, best first
  engine::Ref<Vehicle> myCar;
  engine::Ref<RaceUI> raceui;
  int maxLap = 0;
  std::shared_ptr<GameData> gameData;

  void AddVehicle(Vehicle& newVehicle);
  void StartRace();
  void SetMyStopTime(Vehicle& car, double time);

  // Reward of the finisher that comes after `finishedBefore` others.
  static std::int64_t RewardForPlace(int finishedBefore, const GameData& data);

  int myPosition() const { return myPos; }
  int finishers() const { return position; }
  bool visualizing() const { return visualize; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh(int lap);
  void SortStandings();

  bool visualize = false;
  int myPos = 0;
  int position = 0;
  // Vehicle indices in last frame's standings, and this frame's progress per vehicle.
  std::vector<size_t> standingOrder_;
  std::vector<CarWaypointData> progress_;
  std::vector<bool> present_;
};

}  // namespace game
