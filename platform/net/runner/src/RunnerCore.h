/*
 * Holds the connection, session and object table that a NetworkRunner works through. Local calls
 * such as Spawn and LoadScene check the phase, change local state and send a message, while the On
 * handlers apply what other peers did. Both sides share objects_ and order_, which list the same
 * ids and must change together. An object enters them through Prepare and then Register, and
 * leaves through LocalDespawn or one of the two cleanup passes. Game handlers can run inside these
 * calls, so an object pointer held across one has to be looked up again.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Scene.h"
#include "net/LoadHold.h"
#include "net/NetworkRunner.h"
#include "net/Protocol.h"
#include "net/Transport.h"

namespace net {

// The working part of a runner: its connection, session state, objects and frame passes.
class RunnerCore {
 public:
  explicit RunnerCore(NetworkRunner& self);
  ~RunnerCore();

  void Attach();
  void Detach();

  Task<StartGameResult> JoinLobby(const std::string& lobbyId, std::optional<AppSettings> settings);
  Task<StartGameResult> Start(StartGameArgs args);
  Task<ShutdownReason> Shutdown(bool destroyGameObject, ShutdownReason reason);

  engine::Ref<NetworkObject> Spawn(const engine::TemplateRef& prefab, engine::Vec3 pos, engine::Quat rot,
                                   std::optional<PlayerRef> inputAuthority,
                                   const std::function<void(NetworkRunner&, NetworkObject&)>& hook);
  // The result is never null: a refused request comes back as an operation already marked Failed.
  std::shared_ptr<SpawnOperation> SpawnAsync(const engine::TemplateRef& prefab, engine::Vec3 pos, engine::Quat rot,
                                             std::optional<PlayerRef> inputAuthority,
                                             std::function<void(NetworkRunner&, NetworkObject&)> hook);
  void Despawn(NetworkObject& obj);
  void RequestAuthority(NetworkObject& obj);
  // A refused load still returns an operation, marked done and not valid, so a caller waiting on
  // it ends.
  std::shared_ptr<SceneLoadOperation> LoadScene(int buildIndex);
  // In each argument 2 means leave as is, 1 means true and other values mean false: SetFlags(2, 0)
  // hides the session and keeps IsOpen.
  void SetFlags(std::uint8_t open, std::uint8_t visible);
  // Sends a remote call when the connection is up; false when it could not go out.
  bool SendCall(const proto::RpcHeader& h, const std::vector<std::uint32_t>& payload);
  bool HasOtherPlayers() const { return players_.size() > 1; }

  // Spawning, authority requests, scene loads and flag changes are accepted in Running only.
  enum class Phase { Idle, Connecting, InLobby, Starting, Running, ShuttingDown };
  Phase phase() const { return phase_; }
  bool connected() const { return transport_ && transport_->IsConnected(); }
  PlayerRef local() const { return local_; }
  PlayerRef master() const { return master_; }
  const std::vector<PlayerRef>& players() const { return players_; }
  std::int32_t tick() const { return tick_; }
  int tickRate() const { return tickRate_; }
  double rtt() const { return rtt_; }
  const SessionInfo& session() const { return session_; }
  const LobbyInfo& lobby() const { return lobby_; }
  const std::vector<SessionInfo>& sessionList() const { return sessionList_; }
  // Null for an unknown id. The pointer is good only while the object stays registered, so look it
  // up again after running game code.
  NetworkObject* Find(NetworkId id) const;
  // Entries go when their object is despawned through LocalDespawn or their player leaves.
  std::map<PlayerRef, engine::Ref<NetworkObject>> playerObjects;
  std::vector<RunnerCallbacks*> extraCallbacks;
  RunnerStats stats;

 private:
  struct Entry {
    // Tests false once the engine object is destroyed, which is how SweepDestroyed finds entries
    // to unlink; obj is still read at that point.
    engine::Ref<NetworkObject> ref;
    NetworkObject* obj = nullptr;
    // Keeps the behaviours' memory while the entry lives: a scene load may free them
    // before the sweep unlinks them.
    std::vector<engine::Ref<NetworkBehaviour>> behaviours;
    // With a behaviour base of 3, a two-word property at offset 1 puts its index into words 4 and
    // 5.
    std::vector<int> propertyOf;  // word -> index into props (-1: none)
    std::vector<PropertyBase*> props;
    std::vector<StateCheck> checks;  // of the whole object, by offset: what received state must keep
    // While this is set a despawn sends nothing, because the session has not been told of the
    // object yet.
    bool spawnPending = false;       // the spawn goes out at the next flush, with the state then
  };
  // Holds its own copies of the SpawnAsync arguments, since the spawn runs after that call has
  // returned; op is shared with the caller.
  struct PendingSpawn {
    std::shared_ptr<SpawnOperation> op;
    engine::TemplateRef prefab;
    engine::Vec3 pos;
    engine::Quat rot;
    std::optional<PlayerRef> inputAuthority;
    std::function<void(NetworkRunner&, NetworkObject&)> hook;
  };

  // Frame passes.
  void FrameStart();
  void Ticks();
  void RenderPass();
  void Flush();
  void SendSpawn(Entry& e);

  void Poll();
  void ReleaseHeld();
  void RunPendingSpawns();
  void Handle(std::span<const std::byte> m);
  void HandleSession(std::span<const std::byte> m);
  bool HoldsBack(proto::Msg type) const;
  void Connect(const AppSettings& settings);
  void SendRaw(const Bytes& m);
  template <class M>
  void SendMsg(const M& m) {
    SendRaw(proto::Encode(m));
  }
  void Dropped() { ++stats.malformedDropped; }
  void EachCallback(const std::function<void(RunnerCallbacks&)>& f);
  void ConnectionLost();
  void FinishStart(StartGameResult r);
  void ResetSession();

  void OnStartResult(const proto::StartResult& m);
  void OnSpawnRelay(proto::SpawnRelay& m);
  void OnState(const proto::StateRelay& m);
  void OnCall(const proto::CallRelay& m);
  // With fireNow false the handlers wait behind a flag on the object, so that a batch of moves can
  // finish before game code sees any of them.
  void OnAuthority(const proto::AuthorityMove& m, bool fireNow);
  void OnPlayerLeft(const proto::PlayerLeft& m);
  void BeginLoad(int buildIndex, std::shared_ptr<SceneLoadOperation> op);

  // Objects.
  bool Prepare(NetworkObject& obj, NetworkId id, const std::string& templateName, PlayerRef stateAuthority,
               PlayerRef inputAuthority, Entry& entry);
  proto::Spawn Describe(const NetworkObject& obj) const;
  static std::vector<proto::BehaviourLayout> Layouts(const NetworkObject& obj);
  void Register(Entry entry);
  void RunSpawned(NetworkObject& obj);
  // hasState is handed on to the Despawned handlers; the caller decides it, and nothing is sent
  // from here.
  void LocalDespawn(NetworkObject& obj, bool hasState);
  void ApplyAuthoritative(Entry& e, std::span<const std::uint32_t> next);
  void SweepDestroyed();
  void DestroyAll();
  // Points into a std::map, so adding or erasing other ids leaves it valid; erasing this id does
  // not.
  Entry* EntryOf(NetworkId id);

  NetworkRunner& self_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<int> systems_;
  std::unique_ptr<ClientTransport> transport_;
  AppSettings settings_;
  Phase phase_ = Phase::Idle;
  Phase phaseBeforeStart_ = Phase::Idle;
  std::vector<Bytes> queued_;  // requests waiting for the connection
  std::optional<Task<StartGameResult>> lobbyTask_, startTask_;
  double startSentAt_ = 0;

  SessionInfo session_;
  LobbyInfo lobby_;
  std::vector<SessionInfo> sessionList_;
  PlayerRef local_, master_;
  std::vector<PlayerRef> players_;

  std::int32_t tick_ = 0;
  std::int32_t tickBase_ = 0;
  double tickTime_ = 0;
  int tickRate_ = 60;

  std::map<NetworkId, Entry> objects_;
  // Ids in the order they were registered. Loops that may erase or run handlers walk a copy of it.
  std::vector<NetworkId> order_;
  // Incremented before use, so counter 0 is not handed out while counting up from here.
  std::uint32_t nextCounter_ = 0;
  std::vector<PendingSpawn> pendingSpawns_;

  std::shared_ptr<engine::AsyncOperation> engineLoad_;
  // The operation given to the latest LoadScene caller; a newer load marks an unfinished one done
  // before replacing it.
  std::shared_ptr<SceneLoadOperation> netLoad_;
  bool loading_ = false;         // held messages wait until the load and its Start pass are over
  bool releasePending_ = false;  // the load is done; release in the next tick pass
  LoadHold held_;

  std::optional<Task<ShutdownReason>> shutdownTask_;
  ShutdownReason shutdownReason_ = ShutdownReason::Ok;
  bool destroyOnShutdown_ = false;
  std::int64_t shutdownFrame_ = 0;

  double rtt_ = 0;
  double lastPing_ = -1e9;
  std::uint32_t pingToken_ = 0;
  std::map<std::uint32_t, double> pings_;
};

}  // namespace net
