/*
 * Sets up an online race: puts the local car on its grid slot, waits until every player present
 * has a car, adds AI cars, counts down and releases the field. Spawned does the setup once;
 * FixedUpdateNetwork then drives the state from Waiting through Start to Playing, while Render
 * shows the countdown. Spawned cars are kept kinematic until OnStateChange releases them for
 * Playing. The steps depend on networked state and the present players, so a new master can carry
 * on from any of them.
 */
#include "multiplayer/MultiplayerSetup.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Transform.h"
#include "garage/VehicleCustomization.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "multiplayer/RaceGrid.h"
#include "multiplayer/VehicleNetwork.h"
#include "net/NetworkObject.h"
#include "race/OnlineRace.h"
#include "race/RaceUI.h"

namespace game {

std::string Str(RaceState v) {
  switch (v) {
    case RaceState::Waiting: return "Waiting";
    case RaceState::Start: return "Start";
    case RaceState::Playing: return "Playing";
    case RaceState::End: return "End";
  }
  // A value outside the enum is printed as its number.
  return std::to_string(static_cast<int>(v));
}

namespace {
void SetKinematic(const engine::Ref<vehicle::CarController>& car, bool on) {
  if (!car) return;
  if (auto rb = car->GetComponent<engine::Rigidbody>()) rb->SetKinematic(on);
}

}  // namespace

// Compares the object's current state authority with the session's current master. Without a
// runner the answer is false.
bool SpawnedByMaster(const net::NetworkBehaviour& behaviour) {
  const net::NetworkRunner* runner = behaviour.Runner();
  return runner && behaviour.StateAuthority() == runner->MasterClient();
}

void MultiplayerSetup::ShowNetworkIssue(const std::string& why) const {
  // The initializer shows the message when there is one. Spawned also calls this when it has found
  // none, so the log and the race HUD serve as the fallback.
  if (initializer) return initializer->ShowNetworkIssue(why);
  engine::Debug::LogError(why);
  if (const auto hud = RaceUI::instance.Get()) hud->ShowDisconnectionIssue();
}

engine::Ref<MultiplayerRaceManagement> MultiplayerSetup::Management() const {
  return GetComponent<MultiplayerRaceManagement>();
}

engine::Ref<RaceGrid> MultiplayerSetup::Grid() const { return GetComponent<RaceGrid>(); }

void MultiplayerSetup::Spawned() {
  // A second spawner, or one from a peer that is not the master, would take the race over.
  const auto current = Instance.Get();
  if (!SpawnedByMaster(*this) || (current && current.get() != this && current->IsSpawned())) {
    engine::Debug::LogWarning(
        engine::Format("A race spawner from player {0} was refused", StateAuthority().PlayerId()));
    return;
  }
  runsTheRace_ = true;
  Instance.Set(engine::RefTo(*this));
  runnerInstance = OnlineRace::sessionRunner.Get();
  initializer = SceneInitializer::Instance.Get();
  if (!initializer) {
    ShowNetworkIssue("The multiplayer spawner found no race scene to set up");
    return;
  }
  engine::Debug::Log(initializer->gameObject().name());
  if (initializer->gameData) {
    includeAI = initializer->gameData->includeAI;
    maximumCars = initializer->gameData->playerCount;
  }
  startPositions = initializer->startPos;

  const net::PlayerRef me = Runner()->LocalPlayer();
  const auto grid = Grid();
  // Only the authority fills the grid, and only while it is empty, so slots already given out stay
  // as they are.
  if (grid && HasStateAuthority() && grid->Count() == 0) grid->Fill(Runner()->ActivePlayers());
  if (!grid || !grid->Lists(me)) engine::Debug::LogWarning("This player is not on the start grid");
  // The slot doubles as the index into startPositions; without a grid slot 0 is used.
  myIndex = grid ? grid->SlotOf(me) : 0;
  if (HasStateAuthority())
    connectedPlayers = 1;
  else
    RPC_PlayerJoined();
  SpawnLocalPlayer(myIndex);
}

void MultiplayerSetup::SpawnLocalPlayer(int index) {
  // The index comes from the grid and the slots from the scene, so the two may not fit together;
  // an empty slot is refused as well.
  if (index < 0 || index >= static_cast<int>(startPositions.size()) || !startPositions[static_cast<size_t>(index)]) {
    ShowNetworkIssue(engine::Format("No start slot {0} for the local car", index));
    return;
  }
  if (!initializer->selectedVehicle || !initializer->selectedVehicle->MultiplayerPrefab) {
    ShowNetworkIssue("No selected car to spawn for the online race");
    return;
  }
  const VehiclePairData selected = *initializer->selectedVehicle;
  const engine::Transform& slot = startPositions[static_cast<size_t>(index)]->transform();
  // Marked before the spawn handlers run, so the race manager knows its local car at once.
  const auto mark = [colour = selected.colorIndex](net::NetworkRunner&, net::NetworkObject& obj) {
    if (auto progress = obj.GetComponent<MultiVehicle>()) progress->myCar = true;
    if (auto network = obj.GetComponent<VehicleNetwork>()) network->tempIndex = colour;
  };
  const auto spawned =
      Runner()->Spawn(selected.MultiplayerPrefab, slot.position(), slot.rotation(), Runner()->LocalPlayer(), mark);
  if (!spawned) {
    ShowNetworkIssue("The local car could not be spawned");
    return;
  }
  Runner()->SetPlayerObject(Runner()->LocalPlayer(), spawned.get());
  myCar = spawned->GetComponent<vehicle::CarController>();
  // Holds the car on its slot until ReleaseCars. SetKinematic accepts a null car, so it can
  // precede the check below.
  SetKinematic(myCar, true);
  if (!myCar) return;
  initializer->SetPlayerCar(*myCar);
  initializer->SetupUiController(*myCar);
}

// The report can come before the reporter's car: it is logged with the count that includes it.
void MultiplayerSetup::PlayerJoinedBody() {
  if (!runsTheRace_) return;
  // Kept by id, and removed by LogJoins once the car is registered or the player has gone.
  joinReports_.insert(RpcSource().PlayerId());
  LogJoins();
}

void MultiplayerSetup::LogJoins() {
  const auto manager = Management();
  if (!manager || joinReports_.empty()) return;
  const int count = PlayersWithCars();
  // Written only when it differs, so the networked value is not rewritten on every tick.
  if (connectedPlayers.Get() != count) connectedPlayers = count;
  const auto present = Runner()->ActivePlayers();
  std::erase_if(joinReports_, [&](int id) {
    // Returning false keeps the report: the player is still present but has no car yet. Otherwise
    // the join is logged and dropped from the set.
    if (!manager->CarOf(id) && std::ranges::count(present, net::PlayerRef(id)) > 0) return false;
    engine::Debug::Log(engine::Format("Connected = {0}. Max = {1}", count, maximumCars));
    return true;
  });
}

// Goes through the active players, so AI cars, registered under negative keys, are not counted.
int MultiplayerSetup::PlayersWithCars() const {
  const auto manager = Management();
  if (!manager) return 0;
  int n = 0;
  for (const net::PlayerRef p : Runner()->ActivePlayers())
    if (manager->CarOf(p.PlayerId())) ++n;
  return n;
}

void MultiplayerSetup::FixedUpdateNetwork() {
  if (!runsTheRace_) return;
  switch (state.Get()) {
    case RaceState::Waiting: WaitForCars(); break;
    case RaceState::Start: CountdownTick(); break;
    default: break;
  }
}

// Checked on every tick by whoever holds the spawner, so a master change cannot lose the
// start, and a player who left before spawning a car does not hold it up.
void MultiplayerSetup::WaitForCars() {
  LogJoins();
  const int present = static_cast<int>(Runner()->ActivePlayers().size());
  const int ready = PlayersWithCars();
  if (connectedPlayers.Get() != ready) connectedPlayers = ready;
  // With three players and two cars the race waits; if the third player leaves, two match two and
  // it starts. The test for 0 prevents a start with no cars at all.
  if (ready == 0 || ready != present) return;
  // Once the state is Start this method is no longer called from the tick, so the AI cars are
  // spawned a single time.
  state = RaceState::Start;
  if (includeAI) SpawnAI();
  BeginCountdown();
}

// Also used by CountdownTick when a new master finds no countdown, which then runs for its full
// length again.
void MultiplayerSetup::BeginCountdown() {
  raceBeginTimer = net::TickTimer::CreateFromSeconds(*Runner(), kCountdownSeconds);
  RPC_StartRace();
}

void MultiplayerSetup::CountdownTick() {
  const net::TickTimer timer = raceBeginTimer;
  // A new master may find the countdown never started or already cleared in its copy.
  // One that has shown "Begin" already goes on to Playing rather than counting again.
  if (!timer.IsRunning() && !raceStarting && !(initializer && initializer->begun())) return BeginCountdown();
  // A running timer is left to finish. A stopped one gets past this line only if the countdown has
  // already been broadcast or "Begin" has been shown.
  if (timer.IsRunning() && !timer.Expired(*Runner())) return;
  raceBeginTimer = net::TickTimer::None();
  // The value -1 tells the initializer that the countdown is over.
  if (initializer) initializer->UpdateTimer(-1);
  state = RaceState::Playing;
}

void MultiplayerSetup::Render() {
  if (runsTheRace_) Countdown();
}

void MultiplayerSetup::Countdown() {
  // A countdown broadcast again by a new master never takes "Begin" back.
  if (!raceStarting || state.Get() != RaceState::Start || !initializer || initializer->begun()) return;
  const net::TickTimer timer = raceBeginTimer;
  if (timer.IsRunning() && timer.Expired(*Runner())) {
    raceBeginTimer = net::TickTimer::None();  // on other peers only this peer's copy
    initializer->UpdateTimer(-1);
    return;
  }
  // The fraction is cut off: 2.9 seconds left shows 2, and the last second shows 0.
  if (const auto left = timer.RemainingTime(*Runner())) initializer->UpdateTimer(static_cast<int>(std::trunc(*left)));
}

// Fills the slots behind the players. With 2 players on the grid, 6 cars wanted and 5 slots, the
// indices are 2, 3 and 4, and a warning tells of the shortfall. Counting from the grid means that
// the slot of a listed player who has left stays empty.
void MultiplayerSetup::SpawnAI() {
  const auto grid = Grid();
  const int first = grid ? grid->Count() : connectedPlayers.Get();
  const int last = std::min(maximumCars, static_cast<int>(startPositions.size()));
  if (maximumCars > static_cast<int>(startPositions.size()))
    engine::Debug::LogWarning(engine::Format("Only {0} start slots for {1} cars", startPositions.size(), maximumCars));
  for (int index = first; index < last; ++index) {
    const engine::TemplateRef carTemplate = initializer ? initializer->GetARandomMpAiCar() : nullptr;
    const auto& slot = startPositions[static_cast<size_t>(index)];
    if (!carTemplate || !slot) {
      engine::Debug::LogError(engine::Format("No AI car for start slot {0}", index));
      // A slot without a template or position stays empty, and the remaining slots are still
      // tried.
      continue;
    }
    // Marked before the spawn handlers run, so every peer sets it up as an AI car.
    const auto mark = [](net::NetworkRunner&, net::NetworkObject& obj) {
      if (auto network = obj.GetComponent<VehicleNetwork>()) {
        network->isAI = net::NetworkBool(true);
        if (auto paint = obj.GetComponent<VehicleCustomization>())
          network->tempIndex = paint->ApplyRandomColorToAICar();
      }
      if (auto progress = obj.GetComponent<MultiVehicle>()) progress->myCar = false;
      if (auto rb = obj.GetComponent<engine::Rigidbody>()) rb->SetKinematic(true);
    };
    // The AI cars belong to the local player, which is why
    // MultiplayerRaceManagement::PlayerLeftGame takes them over when this peer leaves.
    const auto spawned = Runner()->Spawn(carTemplate, slot->transform().position(), slot->transform().rotation(),
                                         Runner()->LocalPlayer(), mark);
    if (!spawned) {
      engine::Debug::LogError(engine::Format("The AI car of start slot {0} could not be spawned", index));
      continue;
    }
    if (auto controller = spawned->GetComponent<vehicle::CarController>()) aiCars.push_back(controller);
  }
}

void MultiplayerSetup::ReleaseCars() {
  SetKinematic(myCar, false);
  for (const auto& car : aiCars) SetKinematic(car, false);
  // aiCars is filled only on the peer that ran SpawnAI, so this search also frees the cars that
  // came from other peers. Releasing a car twice makes no difference.
  for (const auto& car : engine::FindObjectsOfType<vehicle::CarController>()) SetKinematic(car, false);
}

// Reacts to the networked state, so the panel closes and the cars are freed on peers that did not
// make the change themselves.
void MultiplayerSetup::OnStateChange() {
  if (!runsTheRace_) return;
  switch (state.Get()) {
    case RaceState::Start:
      if (initializer && initializer->multiplayerPanel) initializer->multiplayerPanel->SetActive(false);
      break;
    case RaceState::Playing:
      ReleaseCars();
      // A peer whose countdown never ran (a start broadcast lost with a leaving master)
      // still starts the race.
      if (initializer && !initializer->begun()) initializer->UpdateTimer(-1);
      if (initializer && initializer->multiplayerPanel) initializer->multiplayerPanel->SetActive(false);
      break;
    default: break;
  }
}

void MultiplayerSetup::UpdatePlayerCount() {
  if (runsTheRace_ && initializer) initializer->UpdatePlayerCount(connectedPlayers);
}

}  // namespace game
