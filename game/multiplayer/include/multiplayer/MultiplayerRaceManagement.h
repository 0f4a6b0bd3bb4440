#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/GameData.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "multiplayer/EndData.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkString.h"
#include "net/Networked.h"
#include "net/Rpc.h"
#include "net/TickTimer.h"
#include "race/CarWaypointData.h"
#include "race/OnlineRace.h"
#include "race/RaceUI.h"

namespace game {

class MultiVehicle;
class MultiplayerSetup;

// Standings, finishes and results of an online race, on the multiplayer spawner. Every
// peer keeps its own registry and standings; the state authority numbers the finishers,
// rewards them and keeps the result list.
class MultiplayerRaceManagement : public net::NetworkBehaviour, public NetworkedRaceManager {
 public:
  static inline engine::WorldStatic<engine::Ref<MultiplayerRaceManagement>> instance;
  static constexpr std::uint32_t kResultCapacity = 10;
  static constexpr std::int64_t kMaxReward = 2147483647;
  // How long a finish report waits for this peer's view of the car to reach the line.
  static constexpr float kFinishWaitSeconds = 5;

  net::Networked<std::int32_t> maxLap{this, "maxLap", 0};
  net::Networked<std::int32_t> Position{this, "Position", 1};
  net::NetworkedLinkedList<EndData> endDatas{this, "endDatas", 2, kResultCapacity,
                                             &MultiplayerRaceManagement::VisualizeData};

  net::Rpc<net::NetworkString<16>, double, std::int32_t> RPC_AddThisVehicle{
      this, "RPC_AddThisVehicle", net::RpcSources::All, net::RpcTargets::StateAuthority,
      &MultiplayerRaceManagement::AddThisVehicle};
  net::Rpc<std::int32_t, std::int32_t> RPC_AddMoney{this, "RPC_AddMoney", net::RpcSources::StateAuthority,
                                                    net::RpcTargets::All, &MultiplayerRaceManagement::AddMoney};

  bool visualize = true;
  std::map<int, engine::Ref<MultiVehicle>> vehicles;  // player cars by player id, AI cars by negative keys
  std::vector<CarWaypointData> carWaypoints;          // this frame's standings, best first
  engine::Ref<MultiVehicle> myCar;
  int myPos = 0;
  engine::Ref<RaceUI> raceui;
  std::shared_ptr<GameData> gameData;
  std::vector<int> shownData;

  void AddMultiVehicle(MultiVehicle& newMultiVehicle, int id, bool ai);
  void StartRace() override;
  void SetMyStopTime(MultiVehicle& car, double time, double total);
  void PlayerLeftGame(net::PlayerRef player) override;
  void UpdateData();
  void SortPosition();
  void VisualizeData();

  // Reward for a finishing place, held to what the reward call carries.
  static std::int32_t RewardForPlace(int place, const GameData& data);
  // The result list holds a row for `playerId`.
  bool HasResult(int playerId) const;
  // The registered car of a player, if any.
  engine::Ref<MultiVehicle> CarOf(int playerId) const;

  // The master's one race manager; a copy another peer spawned does nothing.
  bool RunsTheRace() const override { return runsTheRace_; }

  void Spawned() override;
  void Render() override;
  void FixedUpdateNetwork() override;
  void StateAuthorityChanged() override;

 protected:
  void Start() override;

 private:
  struct Report {
    net::NetworkString<16> name;
    double total = 0;
  };
  struct HeldReport {
    double total = 0;
    net::TickTimer deadline;
  };
  void AddThisVehicle(const net::NetworkString<16>& name, const double& totalTime, const std::int32_t& playerId);
  void AddMoney(const std::int32_t& amount, const std::int32_t& playerId);
  // Why a finish report from `source` is refused, or empty when it is taken.
  std::string RefusalOf(net::PlayerRef source, int playerId, double totalTime) const;
  // This peer's own view of the car has driven the race's laps.
  bool FinishedHere(int playerId) const;
  void TakeFinish(int playerId, double totalTime);
  void TakeHeldFinishes();
  void SendReport();
  int NextAiKey() const;
  net::PlayerRef LocalPlayer() const;
  void DropGoneCars();

  std::optional<Report> pendingReport_;  // sent, not yet in the results
  bool credited_ = false;
  std::set<int> leftPlayers_;
  std::map<int, HeldReport> heldReports_;  // by player id: sent before the car finished here
  bool runsTheRace_ = false;
};

}  // namespace game
