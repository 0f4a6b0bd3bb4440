/*
 * Drives a network session from the engine's frame loop: requests go out through a transport,
 * replies come back as polled messages, and networked objects are kept in step as flat arrays of
 * 32-bit words. A frame polls and dispatches messages, runs due ticks, fires change and render
 * callbacks, and flushes changed words. phase_ decides which requests and messages are accepted,
 * and loading_ stops ticks and holds session messages until the scene is ready. For each object,
 * words_ is the local state and authWords_ the last state sent or received, so comparing them
 * shows what to send or accept. User handlers may despawn, spawn or shut down from inside a loop,
 * so loops that call them usually walk copies and look objects up again by id.
 */
#include "RunnerCore.h"

#include <algorithm>
#include <cmath>

#include "Registry.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "net/Errors.h"

namespace net {
namespace {

// An object id holds the spawning player's id above bit 20 and a per-player counter in the low 20
// bits, so peers can create ids without asking anyone. Player 3's fifth object gets 3 * 1048576 +
// 5 = 3145733.
constexpr std::uint32_t kPlayerShift = 20;
constexpr std::uint32_t kCounterMask = (1u << kPlayerShift) - 1;
// At 60 ticks per second, 8 ticks cover about 133 ms of lag; anything beyond that is skipped in
// Ticks.
constexpr int kMaxTicksPerFrame = 8;
constexpr double kPingInterval = 1.0;

// errorMessage is filled only on failure; Ok is derived from the reason, so the two cannot
// disagree.
StartGameResult Result(ShutdownReason r) {
  StartGameResult res;
  res.Ok = r == ShutdownReason::Ok;
  res.shutdownReason = r;
  if (!res.Ok) res.errorMessage = ToString(r);
  return res;
}

SessionInfo InfoOf(const proto::SessionEntry& e) {
  SessionInfo s;
  s.IsValid = true;
  s.Name = e.name;
  s.Region = e.region;
  s.PlayerCount = e.playerCount;
  s.MaxPlayers = e.maxPlayers;
  s.IsOpen = e.open;
  s.IsVisible = e.visible;
  s.Properties = e.properties;
  return s;
}

// Runs user code under the current world's guard, with a label saying where the call came from.
// With no current world the function is called directly, and whatever it throws reaches the
// caller.
void Guarded(const char* where, const std::function<void()>& f) {
  if (auto* w = engine::World::CurrentOrNull()) w->Guard(where, f);
  else f();
}

}  // namespace

RunnerCore::RunnerCore(NetworkRunner& self) : self_(self) {}

// The frame systems share this flag, so one that still fires after destruction sees false and does
// not touch the dead core.
RunnerCore::~RunnerCore() { *alive_ = false; }

// Registers the four passes and keeps their ids for Detach. Each lambda holds its own copy of
// alive_ and tests it before using this.
void RunnerCore::Attach() {
  engine::World& w = self_.world();
  auto alive = alive_;
  systems_.push_back(w.AddSystem(engine::FramePhase::FrameStart, [this, alive] {
    if (*alive) FrameStart();
  }));
  systems_.push_back(w.AddSystem(engine::FramePhase::BeforeUpdate, [this, alive] {
    if (*alive) Ticks();
  }));
  systems_.push_back(w.AddSystem(engine::FramePhase::AfterUpdate, [this, alive] {
    if (*alive) RenderPass();
  }));
  systems_.push_back(w.AddSystem(engine::FramePhase::EndOfFrame, [this, alive] {
    if (*alive) Flush();
  }));
}

// Tears down at once, without the one-frame delay Shutdown has and without raising OnShutdown. The
// frame systems are removed here, so every task still pending has to be completed before
// returning.
void RunnerCore::Detach() {
  // In ShuttingDown the objects and transport are already gone, and in Idle there is no session to
  // destroy.
  if (phase_ != Phase::Idle && phase_ != Phase::ShuttingDown) {
    DestroyAll();
    if (transport_) transport_->Disconnect();
  }
  transport_.reset();
  *alive_ = false;
  for (int id : systems_) self_.world().RemoveSystem(id);
  systems_.clear();
  auto fail = [](std::optional<Task<StartGameResult>>& t) {
    if (t) t->Complete(Result(ShutdownReason::OperationCanceled));
    t.reset();
  };
  fail(lobbyTask_);
  fail(startTask_);
  // FrameStart would normally complete this task in a later frame, but it will not run again once
  // the systems are removed.
  if (shutdownTask_) shutdownTask_->Complete(shutdownReason_);
}

// Calls f on the callback components of the runner's game object, then on extraCallbacks. The
// targets are collected first, so a handler that changes either list does not disturb the loop,
// and a target found in both lists is called once.
template <class F>
void RunnerCore::EachCallback(F&& f) {
  std::vector<RunnerCallbacks*> targets;
  if (self_.IsAlive())
    for (auto& c : self_.gameObject().GetComponents<RunnerCallbacks>()) targets.push_back(c.get());
  for (RunnerCallbacks* c : extraCallbacks)
    if (std::find(targets.begin(), targets.end(), c) == targets.end()) targets.push_back(c);
  for (RunnerCallbacks* c : targets) Guarded("runner event", [&] { f(*c); });
}

// ---------------------------------------------------------------------------------------
// Connection and requests

void RunnerCore::Connect(const AppSettings& settings) {
  // The settings are stored even when the existing transport is kept; ConnectionLost reports their
  // server and port.
  settings_ = settings;
  if (transport_ && (transport_->IsConnected() || phase_ == Phase::Connecting)) return;
  transport_ = registry::MakeTransport(settings);
}

// Without a transport the message is discarded. Before the connection is up it waits in queued_,
// which Poll sends on the Connected event; the statistics count it only when it really goes out.
void RunnerCore::SendRaw(const Bytes& m) {
  if (!transport_) return;
  if (!transport_->IsConnected()) {
    queued_.push_back(m);
    return;
  }
  ++stats.messagesSent;
  stats.bytesSent += m.size();
  transport_->Send(m);
}

// Returns false, sending nothing, outside a running session or without a connection.
bool RunnerCore::SendCall(const proto::RpcHeader& h, const std::vector<std::uint32_t>& payload) {
  if (phase_ != Phase::Running || !connected()) return false;
  // SendSpawn also clears spawnPending, so the next Flush does not announce the object a second
  // time.
  if (Entry* e = EntryOf(h.object); e && e->spawnPending) SendSpawn(*e);  // the object must exist first
  SendMsg(proto::Call{h, payload});
  return true;
}

// Sends a lobby request and returns a task that is completed by the LobbyJoined reply, a lost
// connection, Shutdown or Detach. One request may be pending at a time. From Idle this also opens
// the connection, and the message waits in queued_ until it is up.
Task<StartGameResult> RunnerCore::JoinLobby(const std::string& lobbyId, std::optional<AppSettings> settings) {
  if (phase_ == Phase::Starting || phase_ == Phase::Running || phase_ == Phase::ShuttingDown || lobbyTask_)
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::AlreadyRunning));
  const AppSettings s = settings ? *settings : AppSettings::Global();
  if (lobbyId.size() > limits::kMaxNameBytes)
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::InvalidArguments));
  if (phase_ == Phase::Idle) phase_ = Phase::Connecting;
  Connect(s);
  lobbyTask_.emplace();
  SendMsg(proto::JoinLobby{proto::kVersion, s.appVersion, s.fixedRegion, lobbyId});
  return *lobbyTask_;
}

// Checks the arguments, sends a start request and returns a task that OnStartResult completes.
// Invalid arguments are refused before any phase or connection changes, so a failed check leaves
// the runner as it was.
Task<StartGameResult> RunnerCore::Start(StartGameArgs args) {
  if (phase_ == Phase::Starting || phase_ == Phase::Running || phase_ == Phase::ShuttingDown)
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::AlreadyRunning));
  // An option left unset passes its check; a given player count must lie between 1 and
  // kMaxPlayers.
  bool valid = args.sessionProperties.size() <= limits::kMaxProperties &&
               (!args.sessionName || args.sessionName->size() <= limits::kMaxNameBytes) &&
               (!args.customLobbyName || args.customLobbyName->size() <= limits::kMaxNameBytes) &&
               (!args.playerCount || (*args.playerCount >= 1 && *args.playerCount <= limits::kMaxPlayers)) &&
               (!args.credential || args.credential->size() <= limits::kMaxCredentialBytes);
  // Property keys must be non-empty and within the size limit, and only string values have a
  // length to check.
  for (const auto& [key, value] : args.sessionProperties)
    valid = valid && !key.empty() && key.size() <= limits::kMaxPropertyKeyBytes &&
            (!value.IsString() || std::get<std::string>(value.PropertyValue()).size() <= limits::kMaxPropertyTextBytes);
  if (!valid) return Task<StartGameResult>::FromResult(Result(ShutdownReason::InvalidArguments));
  // Explicit settings win, then those the lobby was joined with, then the global ones.
  AppSettings s = args.customAppSettings ? *args.customAppSettings
                  : phase_ == Phase::InLobby ? settings_
                                             : AppSettings::Global();
  proto::StartSession m;
  m.appVersion = s.appVersion;
  // A fixed region wins over the lobby's; outside a lobby the region stays empty.
  m.region = !s.fixedRegion.empty() ? s.fixedRegion : phase_ == Phase::InLobby ? lobby_.Region : std::string();
  m.lobby = args.customLobbyName.value_or("");
  m.name = args.sessionName;
  // An empty name counts as no name at all.
  if (m.name && m.name->empty()) m.name.reset();
  m.maxPlayers = args.playerCount.value_or(0);
  m.properties = args.sessionProperties;
  // Three values are sent for each flag: 0 for no, 1 for yes and 2 when the caller gave none.
  // SetFlags uses the same coding.
  m.open = args.isOpen ? (*args.isOpen ? 1 : 0) : 2;
  m.visible = args.isVisible ? (*args.isVisible ? 1 : 0) : 2;
  m.credential = args.credential;
  // Must be saved before phase_ changes: a refused start returns to this phase, and ConnectionLost
  // uses it to tell a first connection from one that already worked.
  phaseBeforeStart_ = phase_;
  // A runner already in a lobby sends the request over its existing connection.
  if (phase_ == Phase::Idle) Connect(s);
  phase_ = Phase::Starting;
  startTask_.emplace();
  // OnStartResult measures the reply time from here to estimate the tick the session has reached.
  startSentAt_ = transport_ ? transport_->Now() : 0;
  SendMsg(m);
  return *startTask_;
}

// Completes the pending start, or does nothing if there is none. startTask_ is emptied first, so
// code that runs on completion can begin another start without finding the old task.
void RunnerCore::FinishStart(StartGameResult r) {
  if (!startTask_) return;
  auto task = *startTask_;
  startTask_.reset();
  task.Complete(std::move(r));
}

// Works in two steps. Objects, connection and pending requests are torn down now; the OnShutdown
// event and the returned task follow from FrameStart in a later frame. A second call before then
// gets the same task, and the first call's reason and destroy choice stand.
Task<ShutdownReason> RunnerCore::Shutdown(bool destroyGameObject, ShutdownReason reason) {
  if (shutdownTask_) return *shutdownTask_;
  shutdownTask_.emplace();
  shutdownReason_ = reason;
  destroyOnShutdown_ = destroyGameObject;
  shutdownFrame_ = engine::Time::frameCount();
  const bool wasActive = phase_ != Phase::Idle;
  // Objects go first, while the transport, phase and session data still exist, so Despawned
  // handlers can still use them. ResetSession would only drop the entries without running any
  // handler.
  DestroyAll();
  if (transport_) transport_->Disconnect();
  transport_.reset();
  queued_.clear();
  auto fail = [](std::optional<Task<StartGameResult>>& t) {
    if (t) t->Complete(Result(ShutdownReason::OperationCanceled));
    t.reset();
  };
  fail(lobbyTask_);
  fail(startTask_);
  // Deferred spawns will not run any more, so their operations are marked failed for whoever is
  // watching them.
  for (auto& p : pendingSpawns_) p.op->status_ = SpawnOperation::Status::Failed;
  pendingSpawns_.clear();
  // The load operation is closed before ResetSession drops the pointer; a caller that kept it sees
  // it done and invalid rather than pending for ever.
  if (netLoad_) {
    netLoad_->valid_ = false;
    netLoad_->done_ = true;
  }
  ResetSession();
  phase_ = Phase::ShuttingDown;
  if (!wasActive) shutdownFrame_ = -1;  // nothing ran: no event, but still completes next frame
  return *shutdownTask_;
}

// Clears session data only. It leaves phase_, the transport and the tasks to the caller and runs
// no handlers, so the objects must have been despawned beforehand. nextCounter_ is restarted by
// OnStartResult instead.
void RunnerCore::ResetSession() {
  session_ = SessionInfo();
  lobby_ = LobbyInfo();
  sessionList_.clear();
  local_ = master_ = PlayerRef();
  players_.clear();
  playerObjects.clear();
  objects_.clear();
  order_.clear();
  tick_ = tickBase_ = 0;
  tickTime_ = 0;
  loading_ = false;
  engineLoad_.reset();
  netLoad_.reset();
  held_.clear();
  pings_.clear();
  rtt_ = 0;
}

// A first connection that failed goes straight back to Idle with OnConnectFailed and a timeout
// result. A connection lost later raises OnDisconnectedFromServer and goes through the full
// Shutdown, keeping the game object.
void RunnerCore::ConnectionLost() {
  if (phase_ == Phase::Connecting || (phase_ == Phase::Starting && phaseBeforeStart_ == Phase::Idle)) {
    EachCallback([&](RunnerCallbacks& c) {
      c.OnConnectFailed(self_, NetAddress{settings_.server, settings_.port}, NetConnectFailedReason::Timeout);
    });
    transport_.reset();
    queued_.clear();
    if (lobbyTask_) {
      // Copying the task out and clearing the member first lets completion code issue a new lobby
      // request.
      auto t = *lobbyTask_;
      lobbyTask_.reset();
      t.Complete(Result(ShutdownReason::ConnectionTimeout));
    }
    // The phase is Idle before the start task completes, so code waiting on it may call Start
    // again at once.
    phase_ = Phase::Idle;
    FinishStart(Result(ShutdownReason::ConnectionTimeout));
    return;
  }
  EachCallback([&](RunnerCallbacks& c) { c.OnDisconnectedFromServer(self_, NetDisconnectReason::ServerClosed); });
  Shutdown(false, ShutdownReason::Error);
}

// ---------------------------------------------------------------------------------------
// Frame passes

void RunnerCore::FrameStart() {
  if (phase_ == Phase::ShuttingDown) {
    // Waits for a frame after the one in which Shutdown was called, so the event and the task
    // never complete inside the caller's own frame.
    if (engine::Time::frameCount() <= shutdownFrame_) return;
    // Phase and task are reset before the event goes out, so an OnShutdown handler finds an idle
    // runner and can start a new session.
    phase_ = Phase::Idle;
    const ShutdownReason reason = shutdownReason_;
    const bool deliver = shutdownFrame_ >= 0;
    auto task = *shutdownTask_;
    shutdownTask_.reset();
    if (deliver) EachCallback([&](RunnerCallbacks& c) { c.OnShutdown(self_, reason); });
    task.Complete(reason);
    if (destroyOnShutdown_ && self_.IsAlive()) engine::Destroy(self_.gameObject());
    return;
  }
  Poll();
  // A message handled by Poll may have ended the session, so the phase is tested again before
  // session work.
  if (phase_ != Phase::Running) return;
  // Entries whose engine objects vanished are removed before held messages are replayed, so those
  // messages do not resolve to them.
  SweepDestroyed();
  if (loading_ && engineLoad_ && engineLoad_->isDone()) {
    loading_ = false;
    engineLoad_.reset();
    if (netLoad_) netLoad_->done_ = true;
    EachCallback([&](RunnerCallbacks& c) { c.OnSceneLoadDone(self_); });
    // Replays in arrival order what came in during the load. The list is moved out because a
    // replayed message may start another load: if the third of five does, the fourth and fifth go
    // back into held_ and wait for that one.
    auto held = std::move(held_);
    held_.clear();
    for (size_t i = 0; i < held.size(); ++i) {
      if (loading_ || phase_ != Phase::Running) {  // another load began: keep the rest
        held_.insert(held_.end(), held.begin() + static_cast<long>(i), held.end());
        break;
      }
      HandleSession(held[i]);
    }
  }
  if (!loading_ && !pendingSpawns_.empty()) {
    // Moving the list out means a SpawnAsync call made from a spawn handler is queued for a later
    // frame instead of growing the list being walked.
    auto pending = std::move(pendingSpawns_);
    pendingSpawns_.clear();
    for (auto& p : pending) {
      p.op->object_ = Spawn(p.prefab, p.pos, p.rot, p.inputAuthority, p.hook);
      p.op->status_ = p.op->object_ ? SpawnOperation::Status::Spawned : SpawnOperation::Status::Failed;
    }
  }
  // Each ping has its own token and send time, which the matching Pong in Handle uses to compute
  // the round trip.
  if (transport_ && transport_->Now() - lastPing_ >= kPingInterval) {
    lastPing_ = transport_->Now();
    pings_[++pingToken_] = lastPing_;
    SendMsg(proto::Ping{pingToken_});
  }
}

// Events are taken into a local list first, because handling one may reset transport_; the
// remaining events are then abandoned.
void RunnerCore::Poll() {
  if (!transport_) return;
  std::vector<TransportEvent> events;
  transport_->Poll(self_.world().clock().realtime(), events);
  for (auto& e : events) {
    if (!transport_) break;  // shut down by an earlier event
    switch (e.kind) {
      case TransportEvent::Kind::Connected: {
        EachCallback([&](RunnerCallbacks& c) { c.OnConnectedToServer(self_); });
        // SendRaw puts a message back into queued_ if the link is not up, so the loop must walk a
        // separate list.
        auto queued = std::move(queued_);
        queued_.clear();
        for (auto& m : queued) SendRaw(m);
        break;
      }
      case TransportEvent::Kind::Received:
        // Counted before decoding, so the totals include messages that are later dropped.
        ++stats.messagesReceived;
        stats.bytesReceived += e.data.size();
        Handle(e.data);
        break;
      case TransportEvent::Kind::Disconnected: ConnectionLost(); break;
    }
  }
}

// Lists the messages that belong to a running session. Handle uses the answer twice: a type not
// listed here and not handled earlier is dropped, and a listed one is held while a scene loads.
bool RunnerCore::HoldsBack(proto::Msg t) const {
  switch (t) {
    case proto::Msg::SpawnRelay:
    case proto::Msg::DespawnRelay:
    case proto::Msg::StateRelay:
    case proto::Msg::CallRelay:
    case proto::Msg::AuthorityChanged:
    case proto::Msg::PlayerJoined:
    case proto::Msg::PlayerLeft:
    case proto::Msg::SessionUpdate:
    case proto::Msg::LoadSceneRelay: return true;
    default: return false;
  }
}

// Replies to the runner's own requests are handled here straight away, even during a scene load.
// Everything else needs a running session and goes to HandleSession, now or after the load.
void RunnerCore::Handle(std::span<const std::byte> m) {
  const auto type = proto::TypeOf(m);
  if (!type) return Dropped();
  switch (*type) {
    case proto::Msg::Pong: {
      proto::Pong p;
      if (!proto::Decode(m, p)) return Dropped();
      auto it = pings_.find(p.token);
      // A token no longer in the map is ignored without counting as a dropped message.
      if (it == pings_.end()) return;
      rtt_ = transport_->Now() - it->second;
      // Also discards the entries before the answered one, so pings that never got a reply do not
      // pile up.
      pings_.erase(pings_.begin(), std::next(it));
      return;
    }
    case proto::Msg::LobbyJoined: {
      proto::LobbyJoined j;
      if (!proto::Decode(m, j)) return Dropped();
      const ShutdownReason r = ShutdownReasonFromCode(j.reason);
      if (r == ShutdownReason::Ok) {
        // The phase moves only from Connecting; if Start has been called meanwhile, phase_ is
        // already Starting and must stay so.
        if (phase_ == Phase::Connecting) phase_ = Phase::InLobby;
        lobby_ = LobbyInfo{true, j.lobby, j.region};
      } else if (phase_ == Phase::Connecting) {
        phase_ = Phase::Idle;
        transport_.reset();
      }
      if (lobbyTask_) {
        auto t = *lobbyTask_;
        lobbyTask_.reset();
        t.Complete(Result(r));
      }
      return;
    }
    case proto::Msg::SessionList: {
      proto::SessionList l;
      if (!proto::Decode(m, l)) return Dropped();
      sessionList_.clear();
      for (auto& e : l.sessions) sessionList_.push_back(InfoOf(e));
      // Handlers get a copy, since one that shuts the runner down would clear sessionList_ while
      // others are still reading it.
      const auto list = sessionList_;
      EachCallback([&](RunnerCallbacks& c) { c.OnSessionListUpdated(self_, list); });
      return;
    }
    case proto::Msg::StartResult: {
      proto::StartResult r;
      if (!proto::Decode(m, r)) return Dropped();
      return OnStartResult(r);
    }
    default: break;
  }
  if (!HoldsBack(*type) || phase_ != Phase::Running) return Dropped();
  if (loading_) {
    // The bytes are copied because the span points into Poll's event list, which is gone when Poll
    // returns.
    held_.emplace_back(m.begin(), m.end());
    return;
  }
  HandleSession(m);
}

// Turns the reply into a running session: session data, players and tick clock first, then a scene
// load if needed, then the join events, and the start task last. A reply that arrives outside
// Starting is dropped.
void RunnerCore::OnStartResult(const proto::StartResult& m) {
  if (phase_ != Phase::Starting) return Dropped();
  const ShutdownReason r = ShutdownReasonFromCode(m.reason);
  if (r != ShutdownReason::Ok) {
    // A refused start leaves the runner as it was: still in its lobby, or idle.
    phase_ = phaseBeforeStart_ == Phase::InLobby ? Phase::InLobby : Phase::Idle;
    // A lobby keeps its connection; an idle runner has none, and the next request opens a new one.
    if (phase_ == Phase::Idle) transport_.reset();
    return FinishStart(Result(r));
  }
  phase_ = Phase::Running;
  session_ = InfoOf(m.session);
  // The known lobby is kept when the reply names none.
  if (!lobby_.IsValid || !m.lobby.empty()) lobby_ = LobbyInfo{true, m.lobby, m.session.region};
  local_ = PlayerRef(m.localPlayer);
  master_ = PlayerRef(m.master);
  players_.clear();
  for (auto id : m.players) players_.push_back(PlayerRef(id));
  tickRate_ = m.tickRate > 0 ? m.tickRate : 60;
  // Half the time since the request is taken as the travel time of the reply, and the tick is
  // moved forward by it. With 100 ms between request and reply, 60 ticks per second and a reported
  // tick of 1000, the local clock starts at 1000 + 3 = 1003.
  const double oneWay = transport_ ? std::max(0.0, (transport_->Now() - startSentAt_) / 2) : 0;
  tickBase_ = m.tick + static_cast<std::int32_t>(std::lround(oneWay * tickRate_));
  tick_ = tickBase_;
  tickTime_ = 0;
  nextCounter_ = 0;
  // A negative index means there is no scene to load. A load begun here sets loading_, so session
  // messages arriving from now on are held.
  if (m.sceneIndex >= 0 && m.sceneIndex != engine::SceneManager::GetActiveScene().buildIndex)
    BeginLoad(m.sceneIndex, std::make_shared<SceneLoadOperation>());
  // The copy keeps the loop intact if a handler shuts the runner down and clears players_.
  const auto players = players_;
  for (PlayerRef p : players)
    EachCallback([&](RunnerCallbacks& c) { c.OnPlayerJoined(self_, p); });
  // If a join handler has shut the runner down, the task is already cancelled and this does
  // nothing.
  FinishStart(Result(ShutdownReason::Ok));
}

// Applies one session message, either fresh from Handle or replayed by FrameStart. The type is
// read without a check because Handle has already established that it is valid.
void RunnerCore::HandleSession(std::span<const std::byte> m) {
  switch (*proto::TypeOf(m)) {
    case proto::Msg::SpawnRelay: {
      proto::SpawnRelay s;
      if (!proto::Decode(m, s)) return Dropped();
      return OnSpawnRelay(s);
    }
    case proto::Msg::DespawnRelay: {
      proto::DespawnRelay d;
      if (!proto::Decode(m, d)) return Dropped();
      // An id not known here is ignored, as the object may already have been despawned locally.
      if (NetworkObject* obj = Find(d.id)) LocalDespawn(*obj, false);
      return;
    }
    case proto::Msg::StateRelay: {
      proto::StateRelay s;
      if (!proto::Decode(m, s)) return Dropped();
      return OnState(s);
    }
    case proto::Msg::CallRelay: {
      proto::CallRelay c;
      if (!proto::Decode(m, c)) return Dropped();
      return OnCall(c);
    }
    case proto::Msg::AuthorityChanged: {
      proto::AuthorityChanged a;
      if (!proto::Decode(m, a)) return Dropped();
      return OnAuthority(a.move, true);
    }
    case proto::Msg::PlayerJoined: {
      proto::PlayerJoined j;
      if (!proto::Decode(m, j) || j.player <= 0) return Dropped();
      const PlayerRef p(j.player);
      // A player already in the list is not added again and raises no second event.
      if (std::find(players_.begin(), players_.end(), p) != players_.end()) return;
      players_.push_back(p);
      // Keeps players_ in PlayerRef order whatever the order of arrival.
      std::sort(players_.begin(), players_.end());
      session_.PlayerCount = static_cast<int>(players_.size());
      EachCallback([&](RunnerCallbacks& c) { c.OnPlayerJoined(self_, p); });
      for (NetworkId id : std::vector<NetworkId>(order_))
        if (NetworkObject* obj = Find(id))
          for (NetworkBehaviour* b : obj->behaviours_) Guarded("player joined", [&] { b->PlayerJoined(p); });
      return;
    }
    case proto::Msg::PlayerLeft: {
      proto::PlayerLeft l;
      if (!proto::Decode(m, l)) return Dropped();
      return OnPlayerLeft(l);
    }
    case proto::Msg::SessionUpdate: {
      proto::SessionUpdate u;
      if (!proto::Decode(m, u)) return Dropped();
      session_.PlayerCount = u.playerCount;
      session_.MaxPlayers = u.maxPlayers;
      session_.IsOpen = u.open;
      session_.IsVisible = u.visible;
      return;
    }
    case proto::Msg::LoadSceneRelay: {
      proto::LoadSceneRelay l;
      if (!proto::Decode(m, l) || l.buildIndex < 0) return Dropped();
      return BeginLoad(l.buildIndex, std::make_shared<SceneLoadOperation>());
    }
    default: return Dropped();
  }
}

// Runs the ticks that have come due since the session began. Time does not accumulate during a
// scene load, so the tick clock stands still rather than producing a burst afterwards.
void RunnerCore::Ticks() {
  if (phase_ != Phase::Running || loading_) return;
  tickTime_ += self_.world().clock().unscaledDeltaTime();
  // The target comes from the total time, not from per-frame steps, so rounding does not build up.
  // With base 1003 and 0.05 s at 60 ticks per second it is 1003 + floor(3.0001) = 1006; the small
  // addend keeps a product such as 2.99999 from losing a tick.
  const std::int32_t due = tickBase_ + static_cast<std::int32_t>(std::floor(tickTime_ * tickRate_ + 1e-4));
  int ran = 0;
  while (tick_ < due && phase_ == Phase::Running) {
    // With tick_ at 1000 and due at 1020, ticks 1001 to 1008 run and the counter then jumps to
    // 1020; the ticks between are never simulated.
    if (++ran > kMaxTicksPerFrame) {  // far behind: skip ahead rather than spiral
      tick_ = due;
      break;
    }
    ++tick_;
    if (self_.ProvideInput) {
      NetworkInput input;
      EachCallback([&](RunnerCallbacks& c) { c.OnInput(self_, input); });
    }
    // Ids are copied because a tick may spawn or despawn; an object spawned here gets its first
    // network tick in the next one.
    for (NetworkId id : std::vector<NetworkId>(order_)) {
      NetworkObject* obj = Find(id);
      if (!obj || !obj->HasStateAuthority()) continue;
      for (NetworkBehaviour* b : obj->behaviours_)
        if (b->object_) Guarded("network tick", [&] { b->FixedUpdateNetwork(); });
    }
  }
  // One flush after all ticks: an object that changed in several ticks of this frame sends only
  // its final values.
  Flush();
}

// Fires change callbacks for all objects first and then Render on each, so Render runs after the
// callbacks have reacted. Both loops use the same id list, so an object spawned by a callback
// first renders in a later frame.
void RunnerCore::RenderPass() {
  if (phase_ != Phase::Running) return;
  const std::vector<NetworkId> ids = order_;
  for (NetworkId id : ids) {
    Entry* e = EntryOf(id);
    if (!e || !e->obj->IsValid()) continue;
    for (PropertyBase* p : e->props) {
      if (!p->onChanged()) continue;
      const auto* now = e->obj->words_.data() + p->owner().base_ + p->offset();
      // Compares with the value last reported, whether the change was local or received. Several
      // changes between passes give one callback, and a value that changed and changed back gives
      // none.
      if (std::equal(p->rendered_.begin(), p->rendered_.end(), now)) continue;
      // Updated before the callback runs, so a write to the property inside it counts as a new
      // change for the next pass.
      p->rendered_.assign(now, now + p->words());
      Guarded("change callback", p->onChanged());
      if (!EntryOf(id)) break;  // despawned by the callback
    }
  }
  for (NetworkId id : ids) {
    NetworkObject* obj = Find(id);
    if (!obj) continue;
    for (NetworkBehaviour* b : obj->behaviours_)
      if (b->object_) Guarded("network render", [&] { b->Render(); });
  }
  Flush();
}

// Announces the object with its whole state. authWords_ then equals what was sent and dirty_ is
// empty, so later flushes send only what changes after this point.
void RunnerCore::SendSpawn(Entry& e) {
  NetworkObject& o = *e.obj;
  e.spawnPending = false;
  o.dirty_.clear();
  o.authWords_ = o.words_;
  SendMsg(Describe(o));
}

// Sends each owned object's changed words as runs of neighbours. Words 1 to 4 marked dirty with
// word 2 unchanged give two runs: offset 1 with one word and offset 3 with two.
void RunnerCore::Flush() {
  if (phase_ != Phase::Running) return;
  for (NetworkId id : order_) {
    Entry* e = EntryOf(id);
    if (!e) continue;
    NetworkObject& o = *e->obj;
    // The spawn message carries the full state, so no separate state message is needed.
    if (e->spawnPending) {
      SendSpawn(*e);
      continue;
    }
    if (o.dirty_.empty()) continue;
    // Without state authority nothing is sent; the local write remains in words_ until the
    // authority changes that property.
    if (!o.HasStateAuthority()) {
      o.dirty_.clear();
      continue;
    }
    // Marking single words merges overlapping dirty ranges and cuts off anything past the end of
    // the state.
    std::vector<bool> mark(o.words_.size(), false);
    for (auto r : o.dirty_)
      for (std::uint32_t i = r.first; i < r.first + r.count && i < mark.size(); ++i) mark[i] = true;
    o.dirty_.clear();
    proto::State msg;
    msg.id = id;
    for (std::uint32_t i = 0; i < mark.size();) {
      // A word that was written but holds the value already sent costs nothing.
      if (!mark[i] || o.words_[i] == o.authWords_[i]) {
        ++i;
        continue;
      }
      proto::WordRun run;
      run.offset = i;
      while (i < mark.size() && mark[i] && o.words_[i] != o.authWords_[i]) {
        run.words.push_back(o.words_[i]);
        // Recorded as sent, so the next flush compares against this value.
        o.authWords_[i] = o.words_[i];
        ++i;
      }
      msg.runs.push_back(std::move(run));
    }
    if (!msg.runs.empty()) SendMsg(msg);
  }
}

// ---------------------------------------------------------------------------------------
// Objects

NetworkObject* RunnerCore::Find(NetworkId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second.obj;
}

RunnerCore::Entry* RunnerCore::EntryOf(NetworkId id) {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

// Lays the behaviours' state out in one word array and fills in the object and its entry. Returns
// false when there are too many behaviours or words; the object is then only partly set up and the
// caller must destroy it.
bool RunnerCore::Prepare(NetworkObject& obj, NetworkId id, const std::string& templateName, PlayerRef stateAuthority,
                         PlayerRef inputAuthority, Entry& entry) {
  auto behaviours = obj.gameObject().GetComponentsInChildren<NetworkBehaviour>(true);
  if (behaviours.size() > limits::kMaxBehaviours) return false;
  obj.behaviours_.clear();
  std::uint32_t total = 0;
  for (auto& b : behaviours) {
    // Index and base follow the order in which the behaviours are found, and messages rely on
    // both, so peers need the same order. Behaviours of 4 and 3 words get bases 0 and 4 and a
    // total of 7.
    b->index_ = static_cast<std::uint16_t>(obj.behaviours_.size());
    b->base_ = total;
    total += b->StateWordCount();
    obj.behaviours_.push_back(b.get());
  }
  if (total > limits::kMaxObjectWords) return false;
  obj.runner_ = &self_;
  obj.id_ = id;
  obj.templateName_ = templateName;
  obj.stateAuthority_ = stateAuthority;
  obj.inputAuthority_ = inputAuthority;
  obj.words_.assign(total, 0);
  obj.authWords_.assign(total, 0);
  obj.dirty_.clear();
  entry.obj = &obj;
  entry.ref = engine::RefTo(obj);
  // Maps each word to the index of its property in props, or -1 for a word no property covers.
  // ApplyAuthoritative uses it to find which properties an update touches.
  entry.propertyOf.assign(total, -1);
  entry.props.clear();
  for (NetworkBehaviour* b : obj.behaviours_)
    for (PropertyBase* p : b->properties_) {
      const int index = static_cast<int>(entry.props.size());
      entry.props.push_back(p);
      for (std::uint32_t w = 0; w < p->words(); ++w) entry.propertyOf[b->base_ + p->offset() + w] = index;
    }
  return true;
}

// Builds the spawn message, including the layout of each behaviour: word count, value checks and
// remote call signatures. OnSpawnRelay calls it on its own instance too and compares the layouts.
proto::Spawn RunnerCore::Describe(const NetworkObject& obj) const {
  proto::Spawn s;
  s.id = obj.id_;
  s.templateName = obj.templateName_;
  const auto& t = obj.gameObject().transform();
  const auto p = t.position();
  const auto q = t.rotation();
  s.position[0] = p.x, s.position[1] = p.y, s.position[2] = p.z;
  s.rotation[0] = q.x, s.rotation[1] = q.y, s.rotation[2] = q.z, s.rotation[3] = q.w;
  s.inputAuthority = obj.inputAuthority_.PlayerId();
  s.flags = static_cast<std::uint8_t>((obj.isMasterObject ? proto::kMasterObject : 0) |
                                      (obj.destroyWhenStateAuthorityLeaves ? proto::kDestroyWhenAuthorityLeaves : 0) |
                                      (obj.allowStateAuthorityOverride ? proto::kAllowAuthorityOverride : 0));
  for (const NetworkBehaviour* b : obj.behaviours_) {
    proto::BehaviourLayout l;
    l.words = b->StateWordCount();
    for (const PropertyBase* p : b->properties_) p->AppendChecks(l.checks);
    for (const RpcBase* r : b->rpcs_)
      l.rpcs.push_back({static_cast<std::uint8_t>(r->sources()), static_cast<std::uint8_t>(r->targets()),
                        r->PayloadWords(), r->ArgumentChecks()});
    s.behaviours.push_back(std::move(l));
  }
  s.words = obj.words_;
  return s;
}

// Makes the object known to the rest of the core. objects_ finds it by id and order_ keeps spawn
// order for ticks, rendering and flushing; an id must be added to and removed from both together.
void RunnerCore::Register(Entry entry) {
  const NetworkId id = entry.obj->id_;
  for (PropertyBase* p : entry.props) {
    // The starting state is taken as already reported, so it causes no change callback by itself.
    const auto* w = entry.obj->words_.data() + p->owner().base_ + p->offset();
    p->rendered_.assign(w, w + p->words());  // changes are measured from here
  }
  objects_[id] = std::move(entry);
  order_.push_back(id);
}

void RunnerCore::RunSpawned(NetworkObject& obj) {
  // Walks a copy and tests object_ on each step, because a Spawned handler may despawn its own
  // object; the handlers after it are then skipped.
  for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj.behaviours_))
    if (b->object_) Guarded("spawn handler", [&] { b->Spawned(); });
}

// Creates an object owned by the local player: instantiate, lay out, fill in the state, run the
// hook, register, then call Spawned. The message to the others waits for the next Flush or
// SendCall. Failures are logged and return an empty reference, with the instance destroyed if one
// was made.
engine::Ref<NetworkObject> RunnerCore::Spawn(const engine::TemplateRef& prefab, engine::Vec3 pos, engine::Quat rot,
                                             std::optional<PlayerRef> inputAuthority,
                                             const std::function<void(NetworkRunner&, NetworkObject&)>& hook) {
  if (!prefab) {
    engine::Debug::LogError("Spawn: no template given");
    return {};
  }
  if (phase_ != Phase::Running) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": the runner is not in a session");
    return {};
  }
  // The counter has to stay within its 20 bits; one step past 1048575 would spill into the player
  // part of the id.
  if (nextCounter_ >= kCounterMask) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": this player's object ids are used up");
    return {};
  }
  // Makes the template findable by name, which is how OnSpawnRelay looks up the objects others
  // announce.
  registry::Add(prefab);
  auto go = engine::Instantiate(*prefab, pos, rot);
  auto obj = go ? go->GetComponent<NetworkObject>() : engine::Ref<NetworkObject>();
  if (!obj) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": the template has no NetworkObject");
    if (go) engine::Destroy(*go);
    return {};
  }
  const NetworkId id = (static_cast<std::uint32_t>(local_.PlayerId()) << kPlayerShift) | ++nextCounter_;
  Entry entry;
  if (!Prepare(*obj, id, prefab->name(), local_, inputAuthority.value_or(PlayerRef()), entry)) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": too much networked state");
    engine::Destroy(*go);
    return {};
  }
  obj->spawned_ = true;
  // Every behaviour is attached before the state copy and the hook, so both work on an object that
  // already counts as spawned.
  for (NetworkBehaviour* b : obj->behaviours_) b->object_ = obj.get();
  for (NetworkBehaviour* b : obj->behaviours_) Guarded("state copy", [&] { b->CopyBackingFieldsToState(true); });
  if (hook) Guarded("spawn hook", [&] { hook(self_, *obj); });
  // Writes made by the copy and the hook need no separate update, because the spawn message
  // carries the whole state.
  obj->dirty_.clear();
  obj->authWords_ = obj->words_;
  entry.spawnPending = true;  // sent with the state its spawn handlers leave
  Register(std::move(entry));
  RunSpawned(*obj);
  return obj;
}

// Queues the spawn for FrameStart, which runs it once no scene is loading. Outside a session or
// without a template the returned operation has already failed, and nothing is logged.
std::shared_ptr<SpawnOperation> RunnerCore::SpawnAsync(const engine::TemplateRef& prefab, engine::Vec3 pos,
                                                       engine::Quat rot, std::optional<PlayerRef> inputAuthority,
                                                       std::function<void(NetworkRunner&, NetworkObject&)> hook) {
  auto op = std::make_shared<SpawnOperation>();
  if (phase_ != Phase::Running || !prefab) {
    op->status_ = SpawnOperation::Status::Failed;
    return op;
  }
  pendingSpawns_.push_back({op, prefab, pos, rot, inputAuthority, std::move(hook)});
  return op;
}

// Creates another peer's object. The instance is built first because its own layout is needed to
// check the message; state and flags are applied only after layout, size and values all pass, and
// otherwise the instance is destroyed before any handler has seen it.
void RunnerCore::OnSpawnRelay(proto::SpawnRelay& m) {
  const proto::Spawn& s = m.spawn;
  // A second spawn for a known id must not replace the live object.
  if (objects_.count(s.id)) return Dropped();
  auto prefab = registry::Find(s.templateName);
  if (!prefab) {
    engine::Debug::LogError("A networked object of the unknown template " + s.templateName + " was not created");
    return;
  }
  auto go = engine::Instantiate(*prefab, {s.position[0], s.position[1], s.position[2]},
                                {s.rotation[0], s.rotation[1], s.rotation[2], s.rotation[3]});
  auto obj = go ? go->GetComponent<NetworkObject>() : engine::Ref<NetworkObject>();
  Entry entry;
  const bool ok = obj && Prepare(*obj, s.id, s.templateName, PlayerRef(m.stateAuthority), PlayerRef(s.inputAuthority), entry);
  if (ok) {
    // The received layout must be the one this peer's template gives.
    proto::Spawn mine = Describe(*obj);
    mine.words = s.words;
    if (mine.behaviours == s.behaviours && s.words.size() == obj->words_.size()) {
      std::vector<StateCheck> checks;
      for (size_t i = 0; i < mine.behaviours.size(); ++i)
        for (StateCheck c : mine.behaviours[i].checks) {
          // Checks count from the start of their behaviour, while the words cover the whole
          // object: offset 1 in a behaviour with base 4 becomes 5.
          c.offset += obj->behaviours_[i]->base_;
          checks.push_back(std::move(c));
        }
      if (ValidateState(s.words, checks)) {
        obj->isMasterObject = (s.flags & proto::kMasterObject) != 0;
        obj->destroyWhenStateAuthorityLeaves = (s.flags & proto::kDestroyWhenAuthorityLeaves) != 0;
        obj->allowStateAuthorityOverride = (s.flags & proto::kAllowAuthorityOverride) != 0;
        obj->words_ = s.words;
        obj->authWords_ = s.words;
        obj->spawned_ = true;
        for (NetworkBehaviour* b : obj->behaviours_) b->object_ = obj.get();
        Register(std::move(entry));
        RunSpawned(*obj);
        return;
      }
    }
  }
  // Reached when the object is missing, too large, differently laid out or holds invalid values.
  Dropped();
  if (go) engine::Destroy(*go);
}

// Merges a full authoritative state into the object. The comparison is with authWords_, not
// words_: if the authority said 5 and the proxy wrote 7, another 5 leaves the 7 in place, while a
// 6 replaces it. next must not be longer than the object's state; the callers ensure that.
void RunnerCore::ApplyAuthoritative(Entry& e, std::span<const std::uint32_t> next) {
  NetworkObject& o = *e.obj;
  std::vector<std::uint8_t> changed(e.props.size(), 0);
  for (std::uint32_t i = 0; i < next.size(); ++i) {
    if (o.authWords_[i] == next[i]) continue;
    o.authWords_[i] = next[i];
    if (e.propertyOf[i] >= 0) changed[static_cast<size_t>(e.propertyOf[i])] = 1;
    else o.words_[i] = next[i];
  }
  // A property takes the authority's value only when that value changed, so a proxy's
  // own write stays until then; the property moves as a whole.
  for (size_t k = 0; k < e.props.size(); ++k) {
    if (!changed[k]) continue;
    const PropertyBase* p = e.props[k];
    const std::uint32_t first = p->owner().base_ + p->offset();
    std::copy(o.authWords_.begin() + first, o.authWords_.begin() + first + p->words(), o.words_.begin() + first);
  }
}

// Lays the received runs over a copy of the last authoritative state and checks the result as a
// whole, so a message with one bad run or value changes nothing.
void RunnerCore::OnState(const proto::StateRelay& m) {
  Entry* e = EntryOf(m.id);
  if (!e) return;  // despawned here already
  NetworkObject& o = *e->obj;
  // The authority's own state is the source, so relayed state for it is ignored.
  if (o.HasStateAuthority()) return;
  std::vector<std::uint32_t> next = o.authWords_;
  for (const auto& run : m.runs) {
    // The sum is made in 64 bits, so a very large offset cannot wrap round and pass the test.
    if (static_cast<std::uint64_t>(run.offset) + run.words.size() > next.size()) return Dropped();
    std::copy(run.words.begin(), run.words.end(), next.begin() + run.offset);
  }
  std::vector<StateCheck> checks;
  for (NetworkBehaviour* b : o.behaviours_)
    for (PropertyBase* p : b->properties_) {
      std::vector<StateCheck> pc;
      p->AppendChecks(pc);
      for (auto& c : pc) c.offset += b->base_, checks.push_back(std::move(c));
    }
  if (!ValidateState(next, checks)) return Dropped();
  ApplyAuthoritative(*e, next);
}

// Finds the target by object id, behaviour index and key, and delivers the call only if the
// payload has the declared size and valid arguments.
void RunnerCore::OnCall(const proto::CallRelay& m) {
  NetworkObject* obj = Find(m.header.object);
  if (!obj) return;
  if (m.header.behaviour >= obj->behaviours_.size()) return Dropped();
  NetworkBehaviour* b = obj->behaviours_[m.header.behaviour];
  // Keys start at 1, so key 1 selects rpcs_[0] and 0 is never valid.
  if (m.header.key == 0 || m.header.key > b->rpcs_.size()) return Dropped();
  RpcBase* rpc = b->rpcs_[m.header.key - 1u];
  if (m.payload.size() != rpc->PayloadWords() || !ValidateState(m.payload, rpc->ArgumentChecks())) return Dropped();
  // Authority may have moved on while the call was under way; it is then ignored without counting
  // as dropped.
  if (rpc->targets() == RpcTargets::StateAuthority && !obj->HasStateAuthority()) return;
  // The sender is set only for the duration of the delivery, and the earlier value is put back so
  // nested calls see the right one.
  const PlayerRef previous = rpc->SwapSource(PlayerRef(m.source));
  Guarded("remote call", [&] { rpc->Deliver(m.payload.data()); });
  // The handler may have despawned the object, so rpc is touched again only if the same object is
  // still registered.
  if (Find(m.header.object) == obj) rpc->SwapSource(previous);
}

// Moves state authority and brings the state up to date. fireNow selects whether the handlers run
// here or are left pending for OnPlayerLeft, which moves several objects before any handler runs.
void RunnerCore::OnAuthority(const proto::AuthorityMove& m, bool fireNow) {
  Entry* e = EntryOf(m.object);
  if (!e) return;
  NetworkObject& o = *e->obj;
  // Checked before anything is changed, so a message of the wrong size leaves the old authority in
  // place.
  if (m.words.size() != o.words_.size()) return Dropped();
  const PlayerRef next(m.authority);
  const bool had = o.HasStateAuthority();
  o.stateAuthority_ = next;
  // On gaining authority, unsent local writes are discarded along with their dirty marks; a peer
  // that does not gain it merges as for a normal update and keeps its own writes.
  if (o.HasStateAuthority() && !had) {
    o.authWords_ = m.words;
    o.words_ = m.words;  // the new authority starts from the service's state
    o.dirty_.clear();
  } else {
    ApplyAuthoritative(*e, m.words);
  }
  if (fireNow) {
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(o.behaviours_))
      if (b->object_) Guarded("authority changed", [&] { b->StateAuthorityChanged(); });
  } else {
    o.authorityEventPending_ = true;
  }
}

// Removes what left with the player, then moves authority, and only then tells the handlers, so
// each of them sees the final owners of all objects.
void RunnerCore::OnPlayerLeft(const proto::PlayerLeft& m) {
  const PlayerRef leaver(m.player);
  master_ = PlayerRef(m.master);
  std::erase(players_, leaver);
  session_.PlayerCount = static_cast<int>(players_.size());
  for (NetworkId id : m.despawned)
    if (NetworkObject* obj = Find(id)) LocalDespawn(*obj, false);
  // Master and authority move first; the authority handlers, then the left handlers run.
  for (const auto& mv : m.moved) OnAuthority(mv, false);
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    NetworkObject* obj = Find(id);
    if (!obj || !obj->authorityEventPending_) continue;
    // Cleared before the handlers run, so each move is reported once.
    obj->authorityEventPending_ = false;
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj->behaviours_))
      if (b->object_) Guarded("authority changed", [&] { b->StateAuthorityChanged(); });
  }
  // Removed before the events, so handlers no longer find an object listed for the player who
  // left.
  playerObjects.erase(leaver);
  EachCallback([&](RunnerCallbacks& c) { c.OnPlayerLeft(self_, leaver); });
  for (NetworkId id : std::vector<NetworkId>(order_))
    if (NetworkObject* obj = Find(id))
      for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj->behaviours_))
        if (b->object_) Guarded("player left", [&] { b->PlayerLeft(leaver); });
}

// Only the state authority can despawn; other attempts are logged and change nothing.
void RunnerCore::Despawn(NetworkObject& obj) {
  if (!obj.IsValid() || obj.runner_ != &self_) {
    engine::Debug::LogError("Despawn: the object is not spawned by this runner");
    return;
  }
  if (!obj.HasStateAuthority()) {
    engine::Debug::LogError("Despawn: only the state authority may despawn " + obj.templateName_);
    return;
  }
  // If the spawn was never sent, the other peers do not know the object and need no message.
  if (Entry* e = EntryOf(obj.id_); e && !e->spawnPending) SendMsg(proto::Despawn{obj.id_});
  LocalDespawn(obj, true);
}

// Removes an object here without sending anything. The Despawned handlers run while it is still
// registered and its state readable; after that it is detached, unregistered and destroyed.
// hasState is handed to the handlers: true for a local Despawn, false for a relayed one.
void RunnerCore::LocalDespawn(NetworkObject& obj, bool hasState) {
  const NetworkId id = obj.id_;
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  // Copied out because the entry holding it is erased before the engine object is destroyed.
  auto ref = it->second.ref;
  for (NetworkBehaviour* b : obj.behaviours_)
    if (b->object_) Guarded("despawn handler", [&] { b->Despawned(self_, hasState); });
  // The last networked values are copied back into the ordinary fields before object_ is cleared.
  for (NetworkBehaviour* b : obj.behaviours_)
    if (b->object_) Guarded("state copy", [&] { b->CopyStateToBackingFields(); });
  // From here on the loops that test object_ skip these behaviours.
  for (NetworkBehaviour* b : obj.behaviours_) b->object_ = nullptr;
  obj.spawned_ = false;
  objects_.erase(id);
  std::erase(order_, id);
  for (auto pit = playerObjects.begin(); pit != playerObjects.end();)
    pit = pit->second.get() == &obj ? playerObjects.erase(pit) : std::next(pit);
  if (ref) engine::Destroy(ref->gameObject());
}

// Drops entries whose engine object no longer exists. No Despawned handlers run here, and only the
// authority, if it had announced the object, tells the session.
void RunnerCore::SweepDestroyed() {
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    Entry* e = EntryOf(id);
    if (!e || e->ref) continue;
    // Its engine object went away (a scene load): the authority frees it in the session.
    NetworkObject& o = *e->obj;
    if (o.HasStateAuthority() && !e->spawnPending) SendMsg(proto::Despawn{id});
    for (NetworkBehaviour* b : o.behaviours_) b->object_ = nullptr;
    o.spawned_ = false;
    objects_.erase(id);
    std::erase(order_, id);
  }
}

// Despawns every object locally and sends no Despawn messages. Entries whose engine object is
// already gone are only detached and erased, since there is nothing left to destroy.
void RunnerCore::DestroyAll() {
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    Entry* e = EntryOf(id);
    if (!e) continue;
    if (e->ref) {
      LocalDespawn(*e->obj, e->obj->HasStateAuthority());
    } else {
      for (NetworkBehaviour* b : e->obj->behaviours_) b->object_ = nullptr;
      e->obj->spawned_ = false;
      objects_.erase(id);
      std::erase(order_, id);
    }
  }
}

// Only sends the request; ownership changes locally when OnAuthority handles the answer. Requests
// for an object already owned, or outside a session, are silently ignored.
void RunnerCore::RequestAuthority(NetworkObject& obj) {
  if (!obj.IsValid() || phase_ != Phase::Running || obj.HasStateAuthority()) return;
  SendMsg(proto::RequestAuthority{obj.id_});
}

// The master tells the session and starts its own load without waiting for a reply. A refused call
// returns an operation that is already done and invalid, so waiting on it ends at once.
std::shared_ptr<SceneLoadOperation> RunnerCore::LoadScene(int buildIndex) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->buildIndex_ = buildIndex;
  if (phase_ != Phase::Running || local_ != master_ || buildIndex < 0) {
    engine::Debug::LogError("LoadScene: only the master peer of a running session loads scenes");
    op->valid_ = false;
    op->done_ = true;
    return op;
  }
  SendMsg(proto::LoadScene{buildIndex});
  BeginLoad(buildIndex, op);
  return op;
}

// Starts a load asked for locally, by a relay or by the start result. An unknown index finishes
// the operation as invalid and leaves loading_ alone, so ticks and messages are not held up by it.
void RunnerCore::BeginLoad(int buildIndex, std::shared_ptr<SceneLoadOperation> op) {
  op->buildIndex_ = buildIndex;
  if (netLoad_ && !netLoad_->done_) netLoad_->done_ = true;  // superseded
  netLoad_ = std::move(op);
  if (!self_.world().scenes().Find(buildIndex)) {
    engine::Debug::LogError("Networked scene load: build index " + std::to_string(buildIndex) + " is not in the build");
    netLoad_->valid_ = false;
    netLoad_->done_ = true;
    return;
  }
  // Set before the event, so messages are already held and ticks stopped while the handlers run;
  // FrameStart clears it when the engine reports the load done.
  loading_ = true;
  EachCallback([&](RunnerCallbacks& c) { c.OnSceneLoadStart(self_); });
  engineLoad_ = engine::SceneManager::LoadSceneAsync(buildIndex);
}

// Only the master may change the flags. 1 sets a flag, 0 clears it and 2 leaves it alone. The
// local copy changes at once, and a later SessionUpdate overwrites it with the session's values.
void RunnerCore::SetFlags(std::uint8_t open, std::uint8_t visible) {
  if (phase_ != Phase::Running || local_ != master_) {
    engine::Debug::LogWarning("Only the master peer changes the session's flags");
    return;
  }
  if (open != 2) session_.IsOpen = open == 1;
  if (visible != 2) session_.IsVisible = visible == 1;
  SendMsg(proto::SetSessionFlags{open, visible});
}

}  // namespace net
