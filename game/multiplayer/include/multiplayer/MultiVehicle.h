#pragma once
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkString.h"
#include "net/Networked.h"
#include "race/CarWaypointData.h"
#include "race/OnlineRace.h"
#include "vehicle/CarController.h"
#include "vehicle/WaypointsContainer.h"

namespace game {

// Lap tracking of a networked car, on every peer for every car of the race. Only the car's
// state authority makes its lap clock, race time, name and id authoritative.
class MultiVehicle : public net::NetworkBehaviour, public NetworkedLapCar {
 public:
  net::Networked<double> currentLapBeginTime{this, "currentLapBeginTime", 0};
  net::Networked<double> totalLapTime{this, "totalLapTime", 2};
  net::Networked<net::NetworkString<16>> playerName{this, "playerName", 4};
  net::Networked<std::int32_t> playerID{this, "playerID", 21};

  engine::Ref<vehicle::WaypointsContainer> waypointsContainer;
  int currentWaypointIndex = 0;
  int totalWaypointPassed = 0;  // since the car was spawned; never reset
  int lap = 0;
  double lapEndTime = 0;
  int totalLapCount = 0;
  bool myCar = false;
  bool racing = false;
  bool isAI = false;
  engine::Ref<engine::GameObject> speedEffect;
  float speedForFX = 80;
  engine::Ref<vehicle::CarController> carController;

  // Registers the car with the race manager; the input authority names it.
  void SetUp(bool _isAI);
  CarWaypointData DeterminePositionAndDistance();
  void StartTime() override;
  void FinishLap() override;
  void EndRace();
  void StopCar() override;
  int CurrentWaypointIndex() const override { return currentWaypointIndex; }

  void Spawned() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void BeginLap();
  int lapStartWaypoints_ = 0;
};

}  // namespace game
