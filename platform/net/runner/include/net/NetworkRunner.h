#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "net/NetworkObject.h"
#include "net/PlayerRef.h"
#include "net/RunnerCallbacks.h"
#include "net/Session.h"
#include "net/Task.h"

namespace net {

class ClientTransport;
class RunnerCore;

// A spawn that completes in a later frame.
class SpawnOperation {
 public:
  enum class Status { Pending, Spawned, Failed };
  Status status() const { return status_; }
  bool IsSpawned() const { return status_ == Status::Spawned; }
  bool IsDone() const { return status_ != Status::Pending; }
  engine::Ref<NetworkObject> Object() const { return object_; }

 private:
  friend class NetworkRunner;
  friend class RunnerCore;
  Status status_ = Status::Pending;
  engine::Ref<NetworkObject> object_;
};

// A networked scene load; done once this peer's load has finished.
class SceneLoadOperation {
 public:
  bool IsDone() const { return done_; }
  bool IsValid() const { return valid_; }
  int buildIndex() const { return buildIndex_; }

 private:
  friend class NetworkRunner;
  friend class RunnerCore;
  bool done_ = false;
  bool valid_ = true;
  int buildIndex_ = -1;
};

enum class LoadSceneMode { Single };
enum class LocalPhysicsMode { None };

struct RunnerStats {
  std::uint64_t messagesSent = 0;
  std::uint64_t messagesReceived = 0;
  std::uint64_t bytesSent = 0;
  std::uint64_t bytesReceived = 0;
  std::uint64_t malformedDropped = 0;  // received messages that failed their checks
};

// Physics add-on for the runner's object: the engine's physics already steps every peer's
// world, so it only marks the object as simulating physics for its runner.
class PhysicsSimulation3D : public engine::Component {};

// A component that joins lobbies and sessions of the relay service and runs the networked
// objects of its session. Several runners may live in one world.
class NetworkRunner : public engine::Component {
 public:
  NetworkRunner();
  ~NetworkRunner() override;

  bool ProvideInput = false;  // asks the callbacks for input every tick

  // Regions of the service named by `settings` (the global settings by default).
  static Task<std::vector<RegionInfo>> GetAvailableRegions(std::optional<AppSettings> settings = std::nullopt);

  Task<StartGameResult> JoinSessionLobby(SessionLobby lobby, std::string lobbyId = {},
                                         const void* authentication = nullptr,
                                         std::optional<AppSettings> settings = std::nullopt,
                                         bool useDefaultCloudPorts = false, bool useCachedRegions = true);
  Task<StartGameResult> StartGame(StartGameArgs args);
  // Leaves the session and stops; the shutdown event comes in a later frame. The runner
  // can be started again afterwards.
  Task<ShutdownReason> Shutdown(bool destroyGameObject = true, ShutdownReason reason = ShutdownReason::Ok,
                                bool forceShutdownInProcedure = false);

  bool IsRunning() const;
  bool IsInSession() const;
  bool IsConnectedToServer() const;
  bool IsShutdown() const;
  bool IsResimulation() const { return false; }
  PlayerRef LocalPlayer() const;
  // Round-trip time to the service in seconds (measured for the local player only).
  double GetPlayerRtt(PlayerRef player) const;
  bool IsMasterClient() const;
  PlayerRef MasterClient() const;
  std::vector<PlayerRef> ActivePlayers() const;
  const net::SessionInfo& SessionInfo() const;
  const net::LobbyInfo& LobbyInfo() const;
  const std::vector<net::SessionInfo>& SessionList() const;
  // Master peer only; the service refuses the others.
  void SetSessionOpen(bool open);
  void SetSessionVisible(bool visible);

  // The shared tick clock.
  std::int32_t Tick() const;
  int TickRate() const;
  float DeltaTime() const { return 1.0f / static_cast<float>(TickRate()); }

  // Spawns a networked template (its root carries a NetworkObject). The spawn handlers
  // run in component order before this returns.
  engine::Ref<NetworkObject> Spawn(const engine::TemplateRef& prefab, engine::Vec3 position = {},
                                   engine::Quat rotation = engine::Quat::Identity(),
                                   std::optional<PlayerRef> inputAuthority = std::nullopt,
                                   std::function<void(NetworkRunner&, NetworkObject&)> onBeforeSpawned = {});
  std::shared_ptr<SpawnOperation> SpawnAsync(const engine::TemplateRef& prefab, engine::Vec3 position = {},
                                             engine::Quat rotation = engine::Quat::Identity(),
                                             std::optional<PlayerRef> inputAuthority = std::nullopt,
                                             std::function<void(NetworkRunner&, NetworkObject&)> onBeforeSpawned = {});
  // State authority only.
  void Despawn(NetworkObject& obj);
  NetworkObject* FindObject(NetworkId id) const;

  void SetPlayerObject(PlayerRef player, NetworkObject* obj);
  NetworkObject* GetPlayerObject(PlayerRef player) const;
  bool TryGetPlayerObject(PlayerRef player, NetworkObject*& out) const;

  std::shared_ptr<SceneLoadOperation> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single,
                                                LocalPhysicsMode physics = LocalPhysicsMode::None,
                                                bool setActiveOnLoad = false);

  // How runners of the current world reach the service (UDP to the settings' address by default).
  using TransportFactory = std::function<std::unique_ptr<ClientTransport>(const AppSettings&)>;
  static void SetTransportFactory(TransportFactory factory);
  // Makes a template known by its name to the current world's runners, so they can create
  // the objects other peers spawn from it (spawning registers it too). Each world has its
  // own templates: every peer registers what it may receive.
  static void RegisterTemplate(const engine::TemplateRef& prefab);

  void AddCallbacks(RunnerCallbacks* callbacks);
  void RemoveCallbacks(RunnerCallbacks* callbacks);

  const RunnerStats& Stats() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class NetworkObject;
  friend class RpcBase;
  RunnerCore& core() { return *core_; }
  std::unique_ptr<RunnerCore> core_;
};

}  // namespace net
