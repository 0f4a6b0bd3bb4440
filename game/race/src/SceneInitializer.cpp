/*
 * Builds the race scene in the mode that Start decides. In single player it instantiates a spawner
 * whose SingleplayerSetUp fills the grid and calls back here for AI templates, for binding the
 * player's car and for each countdown step. Online, the master peer spawns the networked spawner
 * while other peers wait for a race manager to appear. Both modes meet in UpdateTimer, where a
 * negative value starts the race through the manager of the current mode.
 */
#include "race/SceneInitializer.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "garage/PlayerVehicleManager.h"
#include "garage/VehicleCustomization.h"
#include "race/OnlineRace.h"
#include "race/RaceCheckpoints.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/RecieveExternalInput.h"
#include "race/ResetCar.h"
#include "race/SingleplayerSetUp.h"
#include "race/Vehicle.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The roster id carried by a car template, 0 when it has no paint component.
int CarIdOf(const engine::TemplateRef& carTemplate) {
  if (!carTemplate) return 0;
  const auto asset = engine::TemplateAsset(*carTemplate);
  const auto paint = asset ? asset->GetComponent<VehicleCustomization>() : engine::Ref<VehicleCustomization>{};
  return paint ? paint->carId : 0;
}
}  // namespace

void SceneInitializer::Awake() { Instance.Set(engine::RefTo(*this)); }

void SceneInitializer::Start() {
  // Cleared first, so it ends up empty when there is no garage manager or no current pair;
  // SpawnLocalPlayer then logs an error and places no car.
  selectedVehicle.reset();
  // The garage manager stays readable after its object has gone with the menu scene.
  if (PlayerVehicleManager* manager = PlayerVehicleManager::Instance.Get().get())
    if (const VehiclePairData* entry = manager->GetCurrentVehiclePair()) selectedVehicle = *entry;
  // A scene with no session runs as single player whatever the record says.
  const bool online = gameData && gameData->gameType != GameType::SinglePlayer && OnlineRace::SessionRunning();
  mode_ = online ? GameType::Multiplayer : GameType::SinglePlayer;
  if (online)
    StartCoroutine(MultiplayerModeSetUp());
  else
    SinglePlayerModeSetUp();
}

void SceneInitializer::SinglePlayerModeSetUp() {
  if (singleplayerSpawner) {
    const auto spawner = engine::Instantiate(*singleplayerSpawner);
    if (auto setUp = spawner->GetComponent<SingleplayerSetUp>()) {
      const GameData defaults;
      const GameData& data = gameData ? *gameData : defaults;
      // The cars are placed within this call; the countdown carries on afterwards as a coroutine
      // of the spawner.
      setUp->SetUpRace(startPos, *this, data.playerCount, data.laps, data.playerPos);
    }
  }
  Show(multiplayerPanel, false);
}

// The master spawns at once, while other peers check each frame. A waiting peer leaves quietly
// when the session ends or a race manager turns up, and goes on to spawn only after staying master
// through the whole grace period.
engine::Routine SceneInitializer::MultiplayerModeSetUp() {
  if (!OnlineRace::IsMasterPeer()) {
    Show(multiplayerPanel, true);
    // A master that leaves before its spawner exists leaves the spawn to the new master; the
    // frames of grace let a spawner that was on its way arrive first.
    for (int masterFrames = 0; masterFrames <= kSpawnerGraceFrames; co_await engine::NextFrame()) {
      if (!OnlineRace::SessionRunning() || OnlineRace::RaceManager()) co_return;
      // Losing the master role resets the count. With kSpawnerGraceFrames at 5 the loop ends when
      // the count reaches 6, so six checks in a row must find this peer master and no race manager
      // present.
      masterFrames = OnlineRace::IsMasterPeer() ? masterFrames + 1 : 0;
    }
    engine::Debug::Log("Spawning the multiplayer spawner for the master that left");
  }
  // The result is null when no session runs or no template is set, and that is handled below like
  // a failed spawn.
  const auto spawn = OnlineRace::SpawnAsync(multiplayerSpawner);
  while (spawn && !spawn->IsDone()) co_await engine::NextFrame();
  if (!spawn || !spawn->IsSpawned()) {
    ShowNetworkIssue("The multiplayer spawner could not be spawned");
    co_return;
  }
  Show(multiplayerPanel, !networkIssue_);
}

void SceneInitializer::ShowNetworkIssue(const std::string& why) {
  engine::Debug::LogError(why);
  // Remembered because a spawn still under way would otherwise bring the waiting panel back when
  // it completes.
  networkIssue_ = true;
  Show(multiplayerPanel, false);
  if (RaceUI::instance) RaceUI::instance->ShowDisconnectionIssue();
}

void SceneInitializer::UpdateTimer(int time) {
  if (time >= 0) {
    if (timerText) timerText->text = std::to_string(time);
    return;
  }
  // Whatever the countdown or the session sends, the race starts once.
  if (begun_) return;
  // Set before anything is started, so another negative value arriving during the calls below is
  // ignored too.
  begun_ = true;
  if (timerText) timerText->text = "Begin";
  const bool single = mode_ == GameType::SinglePlayer;
  if (single) {
    if (RaceManagement::instance) RaceManagement::instance->StartRace();
  } else if (auto manager = OnlineRace::RaceManager()) {
    manager->StartRace();
  }
  // The mode picks the overload, with Vehicle components for single player and NetworkedLapCar
  // ones online. Either does nothing unless the checkpoint has immidietStart set.
  if (startCheckpoint) {
    if (single)
      startCheckpoint->StartGameImmidietly(engine::FindObjectsOfType<Vehicle>());
    else
      startCheckpoint->StartGameImmidietly(engine::FindObjectsOfType<NetworkedLapCar>());
  }
  // Leaves "Begin" on screen for half a second before the panel closes.
  Invoke("CloseTimer", 0.5f, [this] { CloseTimer(); });
  if (RaceUI::instance) RaceUI::instance->ShowReset();
}

// Ties the cameras, the vehicle manager and the reset function to the local car. The mode must be
// settled by now, because ResetCar uses it to choose which progress component to read; Start does
// that before it spawns anything.
void SceneInitializer::SetPlayerCar(vehicle::CarController& car) {
  const auto carRef = engine::RefTo(car);
  if (sceneManager)
    sceneManager->activePlayerCar = carRef;
  else if (auto manager = vehicle::VehicleSceneManager::Instance.Get())
    manager->activePlayerCar = carRef;
  if (minimapCamera) {
    // As a child of the car the minimap camera follows it, 250 units up in the car's own space.
    minimapCamera->transform().SetParent(&car.transform());
    minimapCamera->transform().SetLocalPosition({0, 250, 0});
  }
  if (cam) cam->SetTarget(carRef);
  Show(waitPanel, false);
  if (auto reset = GetComponent<ResetCar>()) reset->SetUp(mode_, car);
}

// Adds a new input component on each call, so call it once per car.
void SceneInitializer::SetupUiController(vehicle::CarController& car) {
  const auto input = car.gameObject().AddComponent<RecieveExternalInput>();
  input->throttle = throttle;
  input->handbrake = handbrake;
  input->brake = brake;
  input->steerRight = steerRight;
  input->steerLeft = steerLeft;
  input->boost = boost;
  Show(controllerPanel, true);
}

int SceneInitializer::RosterSize() const { return vehicles ? static_cast<int>(vehicles->availableVehicles.size()) : 0; }

// Uses the selected car's id as a roster index and draws near it, so opponents come from
// neighbouring entries. Without a selection the id is 0. Clamping favours the ends: around id 0,
// draws of -2 and -1 both become entry 0. An empty roster gives null.
engine::TemplateRef SceneInitializer::GetARandomSpAiCar() {
  const int size = RosterSize();
  if (size == 0) return nullptr;
  const int c = CarIdOf(selectedVehicle ? selectedVehicle->SinglePlayerPrefab : nullptr);
  const int r = std::clamp(engine::Random::Range(c - 2, c + 2), 0, size - 1);
  return vehicles->availableVehicles[static_cast<size_t>(r)].SinglePlayerPrefab;
}

engine::TemplateRef SceneInitializer::GetARandomMpAiCar() {
  if (!carDataUpdated) GetMinAndMax();
  const int size = RosterSize();
  if (size == 0) return nullptr;
  // Ids from 2 to 5 in the scene give Range(1, 6), and the draw is then clamped to the roster.
  const int r = std::clamp(engine::Random::Range(minAndMaxLevel.x - 1, minAndMaxLevel.y + 1), 0, size - 1);
  return vehicles->availableVehicles[static_cast<size_t>(r)].MultiplayerPrefab;
}

// Finds the lowest and highest car id in the scene. The flag is set even when no car is found, so
// GetARandomMpAiCar scans once and then keeps using this range; cars that appear later do not
// widen it.
void SceneInitializer::GetMinAndMax() {
  const auto cars = engine::FindObjectsOfType<VehicleCustomization>();
  if (!cars.empty()) {
    minAndMaxLevel = {cars.front()->carId, cars.front()->carId};
    for (const auto& car : cars) {
      minAndMaxLevel.x = std::min(minAndMaxLevel.x, car->carId);
      minAndMaxLevel.y = std::max(minAndMaxLevel.y, car->carId);
    }
  }
  carDataUpdated = true;
}

void SceneInitializer::UpdatePlayerCount(int count) {
  if (connected) connected->text = std::to_string(count);
}

void SceneInitializer::CloseTimer() { Show(timerPanel, false); }

void SceneInitializer::SetMultiplayerUI(bool isOn) { Show(multiplayerPanel, isOn); }

const VehiclePair* SceneInitializer::GetSpecificCar(const std::string& carName) const {
  if (!vehicles) return nullptr;
  const VehiclePair* found = nullptr;
  // Runs to the end of the list, so the last of several entries with the same name wins. The
  // returned pointer refers into the roster and is valid only as long as that list is unchanged.
  for (const auto& pair : vehicles->availableVehicles)
    if (pair.vehicleName == carName) found = &pair;
  return found;
}

}  // namespace game
