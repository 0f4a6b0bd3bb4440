/*
 * Ranks the cars of an online race, feeds the race HUD and settles finish reports, places and
 * rewards. Cars register through AddMultiVehicle; Render then polls them, sorts the standings and
 * refreshes the display. A finish goes from SetMyStopTime by RPC to AddThisVehicle, which accepts
 * it at once or holds it until FixedUpdateNetwork sees the car finish here. TakeFinish adds the
 * result row and sends out the reward. The flag runsTheRace_, set in Spawned, gates this work.
 */
#include "multiplayer/MultiplayerRaceManagement.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerSetup.h"
#include "net/NetworkObject.h"
#include "net/NetworkRunner.h"
#include "race/SceneInitializer.h"

namespace game {

void MultiplayerRaceManagement::Spawned() {
  const auto current = instance.Get();
  // A manager that was not spawned by the master, or that meets another live one, stops here. Its
  // runsTheRace_ stays false, which turns its later calls into early returns.
  if (!SpawnedByMaster(*this) || (current && current.get() != this && current->IsSpawned())) return;
  runsTheRace_ = true;
  engine::Debug::Log("Management is here");
  instance.Set(engine::RefTo(*this));
  raceui = RaceUI::instance.Get();
  Position = 0;
  // The lap count comes from the authority's own settings; other peers do not write it here.
  if (HasStateAuthority())
    if (const auto initializer = SceneInitializer::Instance.Get(); initializer && initializer->gameData)
      maxLap = initializer->gameData->laps;
}

void MultiplayerRaceManagement::Start() {
  if (!IsSpawned() || !runsTheRace_) return;
  if (const auto setup = GetComponent<MultiplayerSetup>(); setup && setup->myCar)
    myCar = setup->myCar->GetComponent<MultiVehicle>();
  UpdateData();
  if (const auto initializer = SceneInitializer::Instance.Get()) gameData = initializer->gameData;
}

net::PlayerRef MultiplayerRaceManagement::LocalPlayer() const {
  return Runner() ? Runner()->LocalPlayer() : net::PlayerRef();
}

// Player ids start at 1, so AI cars take the keys below 0.
int MultiplayerRaceManagement::NextAiKey() const {
  // With -1 and -2 in use the result is -3. A key freed by a car that has gone is used again.
  int key = -1;
  while (vehicles.count(key)) --key;
  return key;
}

void MultiplayerRaceManagement::AddMultiVehicle(MultiVehicle& newMultiVehicle, int id, bool ai) {
  if (!runsTheRace_) return;
  // A player's car counts for the player that owns its object, whatever id it carries.
  const int owner = newMultiVehicle.StateAuthority().PlayerId();
  if (!ai && id != owner) {
    engine::Debug::LogWarning(engine::Format("A car of player {0} naming player {1} was not registered", owner, id));
    return;
  }
  const int key = ai ? NextAiKey() : id;
  // Only a different car that still exists blocks the key. A dead reference is replaced, and
  // registering the same car again is harmless.
  if (const auto it = vehicles.find(key); it != vehicles.end() && it->second && it->second.get() != &newMultiVehicle) {
    engine::Debug::LogWarning(engine::Format("A second car of player {0} was not registered", key));
    return;
  }
  vehicles[key] = engine::RefTo(newMultiVehicle);
  newMultiVehicle.totalLapCount = maxLap;
  if (newMultiVehicle.myCar) myCar = engine::RefTo(newMultiVehicle);
  UpdateData();
}

// Ids of 0 or less give no car, so a player id can never reach an AI entry.
engine::Ref<MultiVehicle> MultiplayerRaceManagement::CarOf(int playerId) const {
  if (playerId <= 0) return {};
  const auto it = vehicles.find(playerId);
  return it == vehicles.end() ? engine::Ref<MultiVehicle>{} : it->second;
}

void MultiplayerRaceManagement::DropGoneCars() {
  std::erase_if(vehicles, [](const auto& entry) { return !entry.second || !entry.second->IsSpawned(); });
}

void MultiplayerRaceManagement::Render() {
  if (!runsTheRace_) return;
  // Must come before the loop below, which dereferences every entry without a check.
  DropGoneCars();
  carWaypoints.clear();
  for (auto& [key, car] : vehicles) carWaypoints.push_back(car->DeterminePositionAndDistance());
  SortPosition();
}

// The car that CompareStandings ranks first ends up at index 0, which UpdateData relies on to work
// out the place.
void MultiplayerRaceManagement::SortPosition() {
  std::sort(carWaypoints.begin(), carWaypoints.end(),
            [](const CarWaypointData& a, const CarWaypointData& b) { return CompareStandings(a, b) < 0; });
  UpdateData();
}

void MultiplayerRaceManagement::UpdateData() {
  if (!raceui || !IsSpawned()) return;
  const int cars = static_cast<int>(vehicles.size());
  if (!myCar) {
    // Without a local car the display gets only the lap limit and the number of cars.
    raceui->VisualizeData(0, maxLap, 0, cars, 0);
    return;
  }
  // Places count from 1: the local car at index 2 is third. The value stays 0 while the standings
  // do not hold the car, as before the first Render.
  myPos = 0;
  for (size_t i = 0; i < carWaypoints.size(); ++i)
    if (carWaypoints[i].isMine) {
      myPos = static_cast<int>(i) + 1;
      break;
    }
  // visualize goes off when the local car finishes, which leaves its last figures standing.
  if (visualize) raceui->VisualizeData(myCar->currentLapBeginTime, maxLap, myCar->lap, cars, myPos);
}

void MultiplayerRaceManagement::StartRace() {
  if (!runsTheRace_) return;
  visualize = true;
  if (const auto setup = GetComponent<MultiplayerSetup>(); setup && setup->myCar)
    myCar = setup->myCar->GetComponent<MultiVehicle>();
  // Cars received maxLap when they registered; it is copied again in case it has changed since.
  for (auto& [key, car] : vehicles)
    if (car) car->totalLapCount = maxLap;
  UpdateData();
}

// FinishLap calls this after each counted lap, and nothing happens until the lap count equals
// maxLap. EndRace then applies to any registered car, while the report and the end panel are for
// the local one only.
void MultiplayerRaceManagement::SetMyStopTime(MultiVehicle& car, double /*time*/, double total) {
  const bool registered =
      std::any_of(vehicles.begin(), vehicles.end(), [&](const auto& entry) { return entry.second.get() == &car; });
  if (!registered || car.lap != maxLap) return;
  car.EndRace();
  if (!car.myCar) return;
  visualize = false;
  // Kept until VisualizeData finds the result in the list, so that StateAuthorityChanged can send
  // it again.
  pendingReport_ = Report{car.playerName, total};
  SendReport();
  if (raceui) raceui->ShowEndPanel();
}

void MultiplayerRaceManagement::SendReport() {
  if (pendingReport_) RPC_AddThisVehicle(pendingReport_->name, pendingReport_->total, LocalPlayer().PlayerId());
}

// A report sent to a master that left is lost with it: send it again to the new one.
void MultiplayerRaceManagement::StateAuthorityChanged() {
  if (runsTheRace_ && pendingReport_ && !HasResult(LocalPlayer().PlayerId())) SendReport();
}

bool MultiplayerRaceManagement::HasResult(int playerId) const {
  for (const EndData& row : endDatas.Get())
    if (row.playerID == playerId) return true;
  return false;
}

std::int32_t MultiplayerRaceManagement::RewardForPlace(int place, const GameData& data) {
  std::int64_t reward = 0;
  switch (place) {
    case 1: reward = data.mpChampion; break;
    case 2: reward = data.mpRunnerup; break;
    case 3: reward = data.mpThird; break;
    default: break;
  }
  // Fourth place and below earn 0. The clamp turns a negative configured amount into 0 and cuts a
  // large one to kMaxReward.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(reward, 0, kMaxReward));
}

// An empty string means the report is acceptable. It is asked when a report arrives and again for
// each held report, since the race state, the results and the cars may change in between.
std::string MultiplayerRaceManagement::RefusalOf(net::PlayerRef source, int playerId, double totalTime) const {
  const auto setup = GetComponent<MultiplayerSetup>();
  if (!setup || !setup->IsSpawned() || setup->state.Get() != RaceState::Playing) return "the race is not running";
  if (playerId != source.PlayerId()) return "it names another player";
  // Makes a repeated report a refusal and not a second place, so resending does no harm.
  if (HasResult(playerId)) return "that player has finished already";
  if (!CarOf(playerId)) return "that player has no car in the race";
  if (!std::isfinite(totalTime) || totalTime < 0) return "its time is not a race time";
  if (endDatas.Get().Count() >= static_cast<int>(kResultCapacity)) return "the result list is full";
  return {};
}

void MultiplayerRaceManagement::AddThisVehicle(const net::NetworkString<16>& /*name*/, const double& totalTime,
                                               const std::int32_t& playerId) {
  const net::PlayerRef source = RpcSource();
  if (!runsTheRace_) return;
  if (const std::string why = RefusalOf(source, playerId, totalTime); !why.empty()) {
    engine::Debug::LogWarning(engine::Format("Finish report from player {0} refused: {1}", source.PlayerId(), why));
    return;
  }
  if (FinishedHere(playerId)) return TakeFinish(playerId, totalTime);
  // The report can outrun the car's last poses: it waits a little for the car to finish here.
  if (heldReports_.count(playerId)) return;
  // Repeats have returned above, so the first time and deadline stand and cannot be extended by
  // sending again.
  heldReports_[playerId] = HeldReport{totalTime, net::TickTimer::CreateFromSeconds(*Runner(), kFinishWaitSeconds)};
}

// Judges by the lap count of the car as this peer sees it, not by the report.
bool MultiplayerRaceManagement::FinishedHere(int playerId) const {
  const auto car = CarOf(playerId);
  return car && car->lap >= maxLap;
}

// Callers must have checked FinishedHere, which guarantees the car that is dereferenced below.
void MultiplayerRaceManagement::TakeFinish(int playerId, double totalTime) {
  heldReports_.erase(playerId);
  // With two rows in the list the next finisher is third, so the order of acceptance decides the
  // places.
  const int place = endDatas.Get().Count() + 1;
  Position = place;
  const std::int32_t reward = gameData ? RewardForPlace(place, *gameData) : 0;
  RPC_AddMoney(reward, playerId);
  // The name is the one the finisher's car carries, not what the report says.
  endDatas->Add(EndData{place, totalTime, CarOf(playerId)->playerName, playerId, reward});
}

void MultiplayerRaceManagement::TakeHeldFinishes() {
  for (auto it = heldReports_.begin(); it != heldReports_.end();) {
    const int playerId = it->first;
    // Copied because the map entry may be erased before the loop body ends.
    const HeldReport held = it->second;
    ++it;  // TakeFinish erases the entry
    if (RefusalOf(net::PlayerRef(playerId), playerId, held.total).empty() && FinishedHere(playerId)) {
      TakeFinish(playerId, held.total);
    } else if (held.deadline.Expired(*Runner()) || !CarOf(playerId)) {
      // Reached when the deadline has passed or the car has gone; until then the entry simply
      // waits for a later tick.
      engine::Debug::LogWarning(
          engine::Format("Finish report from player {0} refused: its car has not finished the race here", playerId));
      heldReports_.erase(playerId);
    }
  }
}

void MultiplayerRaceManagement::FixedUpdateNetwork() {
  if (runsTheRace_ && HasStateAuthority() && !heldReports_.empty()) TakeHeldFinishes();
}

void MultiplayerRaceManagement::AddMoney(const std::int32_t& amount, const std::int32_t& playerId) {
  // The reward is for the named player; any other peer ignores the call.
  if (!runsTheRace_ || playerId != LocalPlayer().PlayerId() || credited_) return;
  credited_ = true;  // one finish per player, so one reward per race
  if (GameManager::Instance) GameManager::Instance->AddCoin(std::max(amount, 0));
}

void MultiplayerRaceManagement::VisualizeData() {
  if (!runsTheRace_) return;
  for (const EndData& row : endDatas.Get()) {
    // Rows already on the panel are skipped by player id, so the whole list can be walked again
    // whenever it grows.
    if (std::find(shownData.begin(), shownData.end(), row.playerID) != shownData.end()) continue;
    if (raceui) raceui->AddRaceEndData(row.position, row.playerName.Value(), row.totalTime, row.rewardAmount);
    shownData.push_back(row.playerID);
  }
  if (pendingReport_ && HasResult(LocalPlayer().PlayerId())) pendingReport_.reset();
}

void MultiplayerRaceManagement::PlayerLeftGame(net::PlayerRef player) {
  // The insert fails for an id already in the set, so a departure reported twice is handled once.
  if (!IsSpawned() || !runsTheRace_ || !leftPlayers_.insert(player.PlayerId()).second) return;  // handled already
  if (Runner() && Runner()->IsMasterClient()) {
    engine::Debug::Log("I am new master");
    Object()->RequestStateAuthority();
    // The AI cars belonged to the peer that spawned them, so the new master asks for them along
    // with this object.
    for (auto& [key, car] : vehicles)
      if (car && car->isAI && car->Object()) {
        engine::Debug::Log("Found one AI car");
        car->Object()->RequestStateAuthority();
      }
  }
  engine::Debug::Log(net::Str(player));
  const auto it = vehicles.find(player.PlayerId());
  if (it == vehicles.end()) {
    engine::Debug::Log("Failed to remove");
    return;
  }
  // Done before the erase, which invalidates the iterator.
  if (HasStateAuthority() && it->second && it->second->Object()) it->second->Object()->RequestStateAuthority();
  vehicles.erase(it);
  engine::Debug::Log("Remove Successfull");
}

}  // namespace game
