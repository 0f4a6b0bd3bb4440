#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "race/OnlineRace.h"

namespace game {

class Vehicle;

// The start/finish line: a car's first entry starts its lap clock and lists it, every
// later entry of a listed car tries to close a lap.
class RaceCheckpoints : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  bool immidietStart = true;

  void StartGameImmidietly(const std::vector<engine::Ref<Vehicle>>& cars);
  void StartGameImmidietly(const std::vector<engine::Ref<NetworkedLapCar>>& cars);

  const std::vector<engine::Ref<Vehicle>>& listedVehicles() const { return vehicles; }
  const std::vector<engine::Ref<NetworkedLapCar>>& listedNetworkedCars() const { return mvehicles; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  std::vector<engine::Ref<Vehicle>> vehicles;
  std::vector<engine::Ref<NetworkedLapCar>> mvehicles;
};

}  // namespace game
