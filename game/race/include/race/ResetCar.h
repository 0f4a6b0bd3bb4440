#pragma once
#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "race/OnlineRace.h"
#include "vehicle/CarController.h"
#include "vehicle/WaypointsContainer.h"

namespace game {

class Vehicle;

// Puts the local car back on the waypoint behind it, facing the one it heads for, at
// standstill. Bound to the HUD's reset button.
class ResetCar : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  void SetUp(GameType type, vehicle::CarController& car);
  void ResetCarPos();

 private:
  engine::Ref<vehicle::WaypointsContainer> container;
  engine::Ref<NetworkedLapCar> multi;
  engine::Ref<Vehicle> vehi;
  GameType gametype = GameType::SinglePlayer;
  engine::Ref<engine::Rigidbody> body;
};

}  // namespace game
