#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "race/CarWaypointData.h"
#include "vehicle/CarController.h"
#include "vehicle/WaypointsContainer.h"

namespace game {

// Race progress of one single-player car: the waypoint it heads for, waypoints reached,
// laps and the lap clock. Frozen on the grid until the race starts.
class Vehicle : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update; }
  engine::Ref<vehicle::WaypointsContainer> waypointsContainer;
  int currentWaypointIndex = 0;
  int totalWaypointPassed = 0;  // since the car was created; never reset
  int lap = 0;
  double totalTime = 0;
  double currentLapBeginTime = 0;
  int totalLapCount = 0;
  bool myCar = false;
  bool racing = false;
  std::string RacerName;
  bool isAI = false;
  engine::Ref<engine::GameObject> speedEffect;
  float speedForFX = 80;
  engine::Ref<engine::GameObject> red;    // minimap icon of an AI car
  engine::Ref<engine::GameObject> green;  // minimap icon of the local car

  // One progress step: reaches at most the waypoint the car heads for.
  CarWaypointData DeterminePositionAndDistance();
  void StartTime();
  void FinishLap();
  void EndRace();
  void StopCar();

  // Waypoints reached since the current lap began.
  int waypointsThisLap() const { return totalWaypointPassed - lapStartWaypoints; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void BeginLap();

  engine::Ref<vehicle::CarController> carController;
  int lapStartWaypoints = 0;
};

// AI name prefixes, drawn by a uniform index 0 to 6.
inline constexpr const char* kAiNamePrefixes[] = {"AI_", "Tech_", "Bot_", "Sent_", "Jedi_", "Crow_", "Max_"};

}  // namespace game
