#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "vehicle/CarController.h"

namespace game {

class SceneInitializer;

// Fills the start grid of a single-player race, sets the lap target and runs the
// countdown. Lives on the single-player spawner beside RaceManagement.
class SingleplayerSetUp : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  int RaceTimer = 3;  // countdown start; the countdown consumes it

  void SetUpRace(const std::vector<engine::Ref<engine::GameObject>>& startPos, SceneInitializer& sceneI, int maxPlayers,
                 int lap, int playerPos);
  void SpawnLocalPlayer(engine::Vec3 position, engine::Quat rotation);
  void SpawnAI(engine::Vec3 position, engine::Quat rotation);
  engine::Routine Timer();
  void StartRace();

  // Cars on a grid of `slots` start slots: at least 2, at most the slots.
  static int CarCount(int maxPlayers, int slots);
  // The player's slot among `cars` for a 1-based start position.
  static int PlayerSlot(int playerPos, int cars);

  const std::vector<engine::Ref<vehicle::CarController>>& spawnedCars() const { return cars; }

 protected:
  void Start() override;

 private:
  std::vector<engine::Ref<vehicle::CarController>> cars;
  engine::Ref<SceneInitializer> initializer;
};

}  // namespace game
