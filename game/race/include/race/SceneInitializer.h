#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "garage/CurrentVehicleData.h"
#include "garage/PlayerVehiclesSO.h"
#include "net/NetworkBehaviour.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/TouchControl.h"
#include "vehicle/VehicleSceneManager.h"

namespace game {

class RaceCheckpoints;

struct Vector2Int {
  int x = 0;
  int y = 0;
};

// The race scene's controller: sets the race up by game type, binds the local car to the
// cameras, reset and on-screen controls, shows the countdown and runs "Begin".
// A network behaviour with no networked state; it works the same where no session runs.
class SceneInitializer : public net::NetworkBehaviour {
 public:
  static inline engine::WorldStatic<engine::Ref<SceneInitializer>> Instance;
  // Frames a peer that became master waits for a spawner on its way before spawning one.
  static constexpr int kSpawnerGraceFrames = 5;

  std::shared_ptr<GameData> gameData;
  engine::TemplateRef singleplayerSpawner;
  engine::TemplateRef multiplayerSpawner;                 // networked template
  std::vector<engine::Ref<engine::GameObject>> startPos;  // start slots in grid order
  engine::Ref<RaceCheckpoints> startCheckpoint;
  std::shared_ptr<const PlayerVehiclesSO> vehicles;
  // A copy of the selected garage entry, taken at start; none without a selection.
  std::optional<VehiclePairData> selectedVehicle;
  engine::Ref<engine::GameObject> controllerPanel;
  engine::Ref<vehicle::TouchControl> throttle, handbrake, brake, steerRight, steerLeft, boost;
  engine::Ref<vehicle::FollowCamera> cam;
  engine::Ref<vehicle::VehicleSceneManager> sceneManager;
  engine::Ref<engine::GameObject> minimapCamera;
  engine::Ref<engine::GameObject> timerPanel;
  engine::Ref<ui::Text> timerText;
  engine::Ref<engine::GameObject> multiplayerPanel;
  engine::Ref<engine::GameObject> waitPanel;
  engine::Ref<ui::Text> connected;
  Vector2Int minAndMaxLevel;
  bool carDataUpdated = false;

  // Countdown text; a negative value is the "Begin" step, which runs once per race.
  void UpdateTimer(int time);
  void SetPlayerCar(vehicle::CarController& car);
  void SetupUiController(vehicle::CarController& car);
  engine::TemplateRef GetARandomSpAiCar();
  engine::TemplateRef GetARandomMpAiCar();
  void GetMinAndMax();
  void UpdatePlayerCount(int count);
  // An online race that cannot go on: logs why, hides the waiting panel and opens the HUD's
  // network-issue panel.
  void ShowNetworkIssue(const std::string& why);
  void CloseTimer();
  void SetMultiplayerUI(bool isOn);
  const VehiclePair* GetSpecificCar(const std::string& carName) const;
  void SinglePlayerModeSetUp();
  engine::Routine MultiplayerModeSetUp();

  bool begun() const { return begun_; }
  // The mode this scene runs: online only while a session runs, else single player.
  GameType RaceMode() const { return mode_; }

  void CopyBackingFieldsToState(bool /*firstTime*/) override {}
  void CopyStateToBackingFields() override {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  int RosterSize() const;
  bool begun_ = false;
  bool networkIssue_ = false;
  GameType mode_ = GameType::SinglePlayer;
};

}  // namespace game
