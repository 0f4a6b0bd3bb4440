/*
 * Sets up a single-player race in one call and then runs its countdown. SetUpRace goes through the
 * start slots, spawns the player's car in one and AI cars in the others, and collects their
 * controllers. Timer then reports each step to the scene initializer, and StartRace finally gives
 * control to the collected cars. A car that cannot be spawned leaves its slot empty and does not
 * stop the race.
 */
#include "race/SingleplayerSetUp.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Template.h"
#include "garage/VehicleCustomization.h"
#include "race/RaceManagement.h"
#include "race/SceneInitializer.h"
#include "race/Vehicle.h"

namespace game {

void SingleplayerSetUp::Start() { initializer = SceneInitializer::Instance.Get(); }

// The slot limit wins over the minimum: 1 player on 8 slots gives 2 cars, 12 players give 8, and a
// grid without slots gives 0.
int SingleplayerSetUp::CarCount(int maxPlayers, int slots) { return std::min(std::max(maxPlayers, 2), slots); }

// Among 6 cars, position 3 gives slot 2, position 9 gives slot 5, and 0 or less gives slot 0. With
// no cars a positive position gives -1, which the spawn loop never reaches.
int SingleplayerSetUp::PlayerSlot(int playerPos, int cars) {
  return playerPos <= 0 ? 0 : std::min(playerPos, cars) - 1;
}

void SingleplayerSetUp::SetUpRace(const std::vector<engine::Ref<engine::GameObject>>& startPos,
                                  SceneInitializer& sceneI, int maxPlayers, int lap, int playerPos) {
  // Set here and not left to Start, because the spawning below needs it within this same call.
  initializer = engine::RefTo(sceneI);
  const int n = CarCount(maxPlayers, static_cast<int>(startPos.size()));
  const int k = PlayerSlot(playerPos, n);
  for (int i = 0; i < n; ++i) {
    const auto& slot = startPos[static_cast<size_t>(i)];
    // A slot that is not set still gets its car, at the default position and without rotation.
    const engine::Vec3 position = slot ? slot->transform().position() : engine::Vec3{};
    const engine::Quat rotation = slot ? slot->transform().rotation() : engine::Quat::Identity();
    if (i == k)
      SpawnLocalPlayer(position, rotation);
    else
      SpawnAI(position, rotation);
  }
  if (auto manager = GetComponent<RaceManagement>()) manager->maxLap = lap;
  StartCoroutine(Timer());
}

void SingleplayerSetUp::SpawnLocalPlayer(engine::Vec3 position, engine::Quat rotation) {
  if (!initializer || !initializer->selectedVehicle || !initializer->selectedVehicle->SinglePlayerPrefab) {
    engine::Debug::LogError("No selected car to place on the grid");
    return;
  }
  const auto& selected = *initializer->selectedVehicle;
  const auto car = engine::Instantiate(*selected.SinglePlayerPrefab, position, rotation);
  const auto vehicle = car->GetComponent<Vehicle>();
  const auto controller = car->GetComponent<vehicle::CarController>();
  if (vehicle) vehicle->isAI = false;
  if (controller && SceneInitializer::Instance) SceneInitializer::Instance->SetPlayerCar(*controller);
  if (vehicle) vehicle->myCar = true;
  // Only cars with a controller are listed, and StartRace gives control to listed cars alone.
  if (controller) cars.push_back(controller);
  if (auto paint = car->GetComponent<VehicleCustomization>()) paint->ApplyColorToMP(selected.colorIndex);
  engine::Debug::Log("This is main player . ");
  if (controller) initializer->SetupUiController(*controller);
}

void SingleplayerSetUp::SpawnAI(engine::Vec3 position, engine::Quat rotation) {
  const engine::TemplateRef carTemplate = initializer ? initializer->GetARandomSpAiCar() : nullptr;
  if (!carTemplate) {
    engine::Debug::LogError("No roster car to place on the grid");
    return;
  }
  const auto car = engine::Instantiate(*carTemplate, position, rotation);
  if (auto vehicle = car->GetComponent<Vehicle>()) vehicle->isAI = true;
  if (auto paint = car->GetComponent<VehicleCustomization>()) paint->ApplyRandomColorToAICar();
  if (auto vehicle = car->GetComponent<Vehicle>()) vehicle->myCar = false;
  if (auto controller = car->GetComponent<vehicle::CarController>()) cars.push_back(controller);
}

// With RaceTimer at 3 the steps 3, 2, 1, 0 and -1 are sent one second apart, and control follows a
// quarter of a second after -1.
engine::Routine SingleplayerSetUp::Timer() {
  const auto show = [this](int time) {
    // Checked at each step, since the initializer may be gone after a wait.
    if (initializer) initializer->UpdateTimer(time);
  };
  show(RaceTimer);
  co_await engine::WaitForSeconds(1);
  while (RaceTimer > 0) {
    --RaceTimer;
    show(RaceTimer);
    co_await engine::WaitForSeconds(1);
  }
  show(-1);
  co_await engine::WaitForSeconds(0.25f);
  StartRace();
}

// Runs for player and AI cars alike, after the "Begin" step has had RaceManagement release their
// bodies to physics. Cars destroyed during the countdown are skipped.
void SingleplayerSetUp::StartRace() {
  for (const auto& car : cars)
    if (car) car->canControl = true;
}

}  // namespace game
