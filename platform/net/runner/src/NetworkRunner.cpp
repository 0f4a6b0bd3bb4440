/*
 * Presents the networking core as a component. Awake and OnDestroy attach it to and detach it from
 * the world's frame loop, and nearly everything else is forwarded to RunnerCore, which holds the
 * session state. What is decided here is how the core's phase maps to the public status queries,
 * plus the bookkeeping of player objects and extra callbacks.
 */
#include "net/NetworkRunner.h"

#include "Registry.h"
#include "RunnerCore.h"
#include "engine/World.h"

namespace net {

NetworkRunner::NetworkRunner() : core_(std::make_unique<RunnerCore>(*this)) {}
// Defined here, where RunnerCore is a complete type, because the unique_ptr has to delete it.
NetworkRunner::~NetworkRunner() = default;

void NetworkRunner::Awake() { core_->Attach(); }
void NetworkRunner::OnDestroy() { core_->Detach(); }

// The factory belongs to the world that is current during this call. With an empty factory,
// MakeTransport falls back to the ENet transport.
void NetworkRunner::SetTransportFactory(TransportFactory factory) { registry::Factory() = std::move(factory); }
void NetworkRunner::RegisterTemplate(const engine::TemplateRef& prefab) { registry::Add(prefab); }

Task<StartGameResult> NetworkRunner::JoinSessionLobby(SessionLobby, std::string lobbyId, const void*,
                                                      std::optional<AppSettings> settings, bool, bool) {
  return core_->JoinLobby(lobbyId, std::move(settings));
}

Task<StartGameResult> NetworkRunner::StartGame(StartGameArgs args) { return core_->Start(std::move(args)); }

Task<ShutdownReason> NetworkRunner::Shutdown(bool destroyGameObject, ShutdownReason reason, bool) {
  return core_->Shutdown(destroyGameObject, reason);
}

bool NetworkRunner::IsRunning() const {
  // Connecting, being in a lobby and starting all count as running; IsInSession is the narrower
  // test.
  const auto p = core_->phase();
  return p != RunnerCore::Phase::Idle && p != RunnerCore::Phase::ShuttingDown;
}
bool NetworkRunner::IsInSession() const { return core_->phase() == RunnerCore::Phase::Running; }
bool NetworkRunner::IsConnectedToServer() const { return IsRunning() && core_->connected(); }
bool NetworkRunner::IsShutdown() const { return !IsRunning(); }
PlayerRef NetworkRunner::LocalPlayer() const { return core_->local(); }
double NetworkRunner::GetPlayerRtt(PlayerRef player) const {
  // Round trips are measured only between this peer and the service, so other players report 0.
  return player == core_->local() && IsRunning() ? core_->rtt() : 0.0;
}
// The session test matters: after a reset the local player and the master are both default values
// and would compare equal.
bool NetworkRunner::IsMasterClient() const { return IsInSession() && core_->local() == core_->master(); }
PlayerRef NetworkRunner::MasterClient() const { return core_->master(); }
std::vector<PlayerRef> NetworkRunner::ActivePlayers() const { return core_->players(); }
const net::SessionInfo& NetworkRunner::SessionInfo() const { return core_->session(); }
const net::LobbyInfo& NetworkRunner::LobbyInfo() const { return core_->lobby(); }
const std::vector<net::SessionInfo>& NetworkRunner::SessionList() const { return core_->sessionList(); }
// The arguments are open and visible, with 1 for yes and 0 for no. 2 stands for "not given", as in
// the start request, so each setter passes it for the other flag.
void NetworkRunner::SetSessionOpen(bool open) { core_->SetFlags(open ? 1 : 0, 2); }
void NetworkRunner::SetSessionVisible(bool visible) { core_->SetFlags(2, visible ? 1 : 0); }
std::int32_t NetworkRunner::Tick() const { return core_->tick(); }
int NetworkRunner::TickRate() const { return core_->tickRate(); }

engine::Ref<NetworkObject> NetworkRunner::Spawn(const engine::TemplateRef& prefab, engine::Vec3 position,
                                                engine::Quat rotation, std::optional<PlayerRef> inputAuthority,
                                                std::function<void(NetworkRunner&, NetworkObject&)> onBeforeSpawned) {
  return core_->Spawn(prefab, position, rotation, inputAuthority, onBeforeSpawned);
}

std::shared_ptr<SpawnOperation> NetworkRunner::SpawnAsync(
    const engine::TemplateRef& prefab, engine::Vec3 position, engine::Quat rotation,
    std::optional<PlayerRef> inputAuthority, std::function<void(NetworkRunner&, NetworkObject&)> onBeforeSpawned) {
  return core_->SpawnAsync(prefab, position, rotation, inputAuthority, std::move(onBeforeSpawned));
}

void NetworkRunner::Despawn(NetworkObject& obj) { core_->Despawn(obj); }
NetworkObject* NetworkRunner::FindObject(NetworkId id) const { return core_->Find(id); }

void NetworkRunner::SetPlayerObject(PlayerRef player, NetworkObject* obj) {
  // Passing null removes the entry instead of storing an empty reference.
  if (obj)
    core_->playerObjects[player] = engine::RefTo(*obj);
  else
    core_->playerObjects.erase(player);
}

NetworkObject* NetworkRunner::GetPlayerObject(PlayerRef player) const {
  auto it = core_->playerObjects.find(player);
  // A missing entry and an entry whose reference tests false both come back as null.
  return it != core_->playerObjects.end() && it->second ? it->second.get() : nullptr;
}

bool NetworkRunner::TryGetPlayerObject(PlayerRef player, NetworkObject*& out) const {
  out = GetPlayerObject(player);
  return out != nullptr;
}

std::shared_ptr<SceneLoadOperation> NetworkRunner::LoadScene(int buildIndex, LoadSceneMode, LocalPhysicsMode, bool) {
  return core_->LoadScene(buildIndex);
}

void NetworkRunner::AddCallbacks(RunnerCallbacks* callbacks) {
  // The pointer is stored without ownership, so it must be removed before the callback object is
  // destroyed. Adding it twice is harmless to delivery, since the core calls each target once per
  // event, and removal erases every copy.
  if (callbacks) core_->extraCallbacks.push_back(callbacks);
}
void NetworkRunner::RemoveCallbacks(RunnerCallbacks* callbacks) { std::erase(core_->extraCallbacks, callbacks); }

const RunnerStats& NetworkRunner::Stats() const { return core_->stats; }

}  // namespace net
