#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkRunner.h"
#include "net/Networked.h"
#include "net/Rpc.h"
#include "net/TickTimer.h"
#include "race/SceneInitializer.h"
#include "vehicle/CarController.h"

namespace game {

class RaceGrid;
class MultiplayerRaceManagement;

// The object was spawned by the session's master: its state authority when it arrives.
bool SpawnedByMaster(const net::NetworkBehaviour& behaviour);

enum class RaceState : std::int32_t { Waiting = 0, Start = 1, Playing = 2, End = 3 };
std::string Str(RaceState v);

// Starts an online race from the multiplayer spawner: places the local car frozen on its
// start slot, and on the state authority waits until every present player has a car, fills
// the free slots with AI cars, runs the 4-second networked countdown and switches to Playing.
class MultiplayerSetup : public net::NetworkBehaviour {
 public:
  static inline engine::WorldStatic<engine::Ref<MultiplayerSetup>> Instance;
  static constexpr float kCountdownSeconds = 4;

  net::Networked<std::int32_t> connectedPlayers{this, "connectedPlayers", 0, &MultiplayerSetup::UpdatePlayerCount};
  net::Networked<net::TickTimer> raceBeginTimer{this, "raceBeginTimer", 1};
  net::Networked<RaceState> state{this, "state", 2, &MultiplayerSetup::OnStateChange};

  net::Rpc<> RPC_PlayerJoined{this, "RPC_PlayerJoined", net::RpcSources::All, net::RpcTargets::StateAuthority,
                              &MultiplayerSetup::PlayerJoinedBody};
  net::Rpc<> RPC_StartRace{this, "RPC_StartRace", net::RpcSources::StateAuthority, net::RpcTargets::All,
                           &MultiplayerSetup::StartRaceBody};

  engine::Ref<net::NetworkRunner> runnerInstance;
  engine::Ref<SceneInitializer> initializer;
  std::vector<engine::Ref<engine::GameObject>> startPositions;
  engine::Ref<vehicle::CarController> myCar;
  std::vector<engine::Ref<vehicle::CarController>> aiCars;
  bool raceStarting = false;
  bool includeAI = false;
  int maximumCars = 0;
  int myIndex = 0;

  void UpdatePlayerCount();
  void OnStateChange();

  // This copy runs the race: the master's one spawner, not one another peer spawned.
  bool RunsTheRace() const { return runsTheRace_; }

  void Spawned() override;
  void FixedUpdateNetwork() override;
  void Render() override;

 private:
  void PlayerJoinedBody();
  // Logs the count for each join report whose car has arrived (or whose player left).
  void LogJoins();
  void StartRaceBody() { raceStarting = true; }
  void SpawnLocalPlayer(int index);
  void SpawnAI();
  void BeginCountdown();
  void WaitForCars();
  void CountdownTick();
  void Countdown();
  void ReleaseCars();
  // Present players that have a car in the race manager's registry.
  int PlayersWithCars() const;
  engine::Ref<MultiplayerRaceManagement> Management() const;
  engine::Ref<RaceGrid> Grid() const;
  void ShowNetworkIssue(const std::string& why) const;

  bool runsTheRace_ = false;
  std::set<int> joinReports_;  // players whose join report came before their car
};

}  // namespace game
