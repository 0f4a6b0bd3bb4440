/*
 * Drives a runner's connection, session and ticks from four systems in the world's frame loop.
 * FrameStart polls the transport and handles messages, Ticks advances the shared clock and runs
 * the network ticks, RenderPass reports changed properties and renders, and Flush sends spawns and
 * changed words. phase_ decides which requests and messages are accepted. While a scene loads,
 * ticks stop and messages that depend on the new scene wait in held_ until Ticks replays them.
 * User code may shut the runner down or despawn objects at almost any point, so state is rechecked
 * after it runs.
 */
#include "RunnerCore.h"

#include <algorithm>
#include <cmath>

#include "Registry.h"
#include "RunnerDetail.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "net/Errors.h"
#include "net/MessageRules.h"

namespace net {

using namespace runner_detail;

RunnerCore::RunnerCore(NetworkRunner& self) : self_(self) {}

RunnerCore::~RunnerCore() { *alive_ = false; }

void RunnerCore::Attach() {
  engine::World& w = self_.world();
  // Each system holds its own share of the flag, so one that still runs after this object is gone
  // reads false and does not touch `this`.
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

// Does not wait for a later frame as Shutdown does, because the systems that would finish the job
// are removed here. Tasks still pending are completed so that nobody is left awaiting them.
void RunnerCore::Detach() {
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
  if (shutdownTask_) shutdownTask_->Complete(shutdownReason_);
}

void RunnerCore::EachCallback(const std::function<void(RunnerCallbacks&)>& f) {
  // Targets are collected before any is called, so a callback may add or remove others without
  // disturbing the loop. Components come first, and an extra callback that is also a component is
  // called once.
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
  settings_ = settings;
  // A connection that is open or still being opened is kept; otherwise a new transport replaces
  // it.
  if (transport_ && (transport_->IsConnected() || phase_ == Phase::Connecting)) return;
  transport_ = registry::MakeTransport(settings);
}

void RunnerCore::SendRaw(const Bytes& m) {
  if (!transport_) return;
  if (!transport_->IsConnected()) {
    // Waits for the Connected event, which sends the queue in order. Statistics are counted at the
    // real send, so a queued message counts once.
    queued_.push_back(m);
    return;
  }
  ++stats.messagesSent;
  stats.bytesSent += m.size();
  transport_->Send(m);
}

bool RunnerCore::SendCall(const proto::RpcHeader& h, const std::vector<std::uint32_t>& payload) {
  if (phase_ != Phase::Running || !connected()) return false;
  if (Entry* e = EntryOf(h.object); e && e->spawnPending) SendSpawn(*e);  // the object must exist first
  SendMsg(proto::Call{h, payload});
  return true;
}

Task<StartGameResult> RunnerCore::JoinLobby(const std::string& lobbyId, std::optional<AppSettings> settings) {
  // One lobby request at a time. Joining is possible when idle, while connecting, or from another
  // lobby.
  if (phase_ == Phase::Starting || phase_ == Phase::Running || phase_ == Phase::ShuttingDown || lobbyTask_)
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::AlreadyRunning));
  const AppSettings s = settings ? *settings : AppSettings::Global();
  const proto::JoinLobby m{proto::kVersion, s.appVersion, s.fixedRegion, lobbyId};
  // Checked before any state changes, so a refused request leaves the runner as it was.
  if (!rules::ValidJoinArguments(m)) return Task<StartGameResult>::FromResult(Result(ShutdownReason::InvalidArguments));
  if (phase_ == Phase::Idle) phase_ = Phase::Connecting;
  Connect(s);
  lobbyTask_.emplace();
  SendMsg(m);
  return *lobbyTask_;
}

Task<StartGameResult> RunnerCore::Start(StartGameArgs args) {
  if (phase_ == Phase::Starting || phase_ == Phase::Running || phase_ == Phase::ShuttingDown)
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::AlreadyRunning));
  AppSettings s = args.customAppSettings     ? *args.customAppSettings
                  : phase_ == Phase::InLobby ? settings_
                                             : AppSettings::Global();
  proto::StartSession m;
  m.appVersion = s.appVersion;
  // A fixed region wins, then the current lobby's region; otherwise the region is left empty.
  m.region = !s.fixedRegion.empty() ? s.fixedRegion : phase_ == Phase::InLobby ? lobby_.Region : std::string();
  m.lobby = args.customLobbyName.value_or("");
  m.name = args.sessionName;
  if (m.name && m.name->empty()) m.name.reset();
  m.maxPlayers = args.playerCount.value_or(0);
  m.properties = args.sessionProperties;
  // 1 is yes, 0 is no and 2 means the caller gave no value; the same goes for visible.
  m.open = args.isOpen ? (*args.isOpen ? 1 : 0) : 2;
  m.visible = args.isVisible ? (*args.isVisible ? 1 : 0) : 2;
  m.credential = args.credential;
  m.matchMode = static_cast<std::uint8_t>(args.matchMode);
  // No player count on the wire means the service's default; asked for, it is at least one.
  if ((args.playerCount && *args.playerCount < 1) || !rules::ValidStartArguments(m))
    return Task<StartGameResult>::FromResult(Result(ShutdownReason::InvalidArguments));
  // Remembered so that a refused start or a lost connection knows which state to return to.
  phaseBeforeStart_ = phase_;
  if (phase_ == Phase::Idle) Connect(s);
  phase_ = Phase::Starting;
  startTask_.emplace();
  // OnStartResult uses this time to estimate how old the service's tick is when it arrives.
  startSentAt_ = transport_ ? transport_->Now() : 0;
  SendMsg(m);
  return *startTask_;
}

void RunnerCore::FinishStart(StartGameResult r) {
  if (!startTask_) return;
  auto task = *startTask_;
  // Cleared before completing, so whatever Complete sets off finds no start pending.
  startTask_.reset();
  task.Complete(std::move(r));
}

// Works in two steps: everything is torn down now, and FrameStart delivers OnShutdown and
// completes the task in a later frame.
Task<ShutdownReason> RunnerCore::Shutdown(bool destroyGameObject, ShutdownReason reason) {
  // A repeated call shares the first call's task; the first reason and destroy flag stand.
  if (shutdownTask_) return *shutdownTask_;
  shutdownTask_.emplace();
  shutdownReason_ = reason;
  destroyOnShutdown_ = destroyGameObject;
  shutdownFrame_ = engine::Time::frameCount();
  const bool wasActive = phase_ != Phase::Idle;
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
  // Callers may still hold these operations, so they are marked failed rather than just dropped.
  for (auto& p : pendingSpawns_) p.op->status_ = SpawnOperation::Status::Failed;
  pendingSpawns_.clear();
  if (netLoad_) {
    netLoad_->valid_ = false;
    netLoad_->done_ = true;
  }
  ResetSession();
  phase_ = Phase::ShuttingDown;
  if (!wasActive) shutdownFrame_ = -1;  // nothing ran: no event, but still completes next frame
  return *shutdownTask_;
}

// Clears session data only. The phase, the transport, the queued messages and the pending tasks
// are left to the caller.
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
  releasePending_ = false;
  engineLoad_.reset();
  netLoad_.reset();
  held_.Clear();
  pings_.clear();
  rtt_ = 0;
}

void RunnerCore::ConnectionLost() {
  // Losing the connection while first connecting, or during a start made from idle, counts as a
  // failed connect: waiting tasks get ConnectionTimeout and the runner is idle again without a
  // shutdown. In other phases the loss is reported as a disconnect and shuts the runner down.
  if (phase_ == Phase::Connecting || (phase_ == Phase::Starting && phaseBeforeStart_ == Phase::Idle)) {
    EachCallback([&](RunnerCallbacks& c) {
      c.OnConnectFailed(self_, NetAddress{settings_.server, settings_.port}, NetConnectFailedReason::Timeout);
    });
    transport_.reset();
    queued_.clear();
    if (lobbyTask_) {
      auto t = *lobbyTask_;
      lobbyTask_.reset();
      t.Complete(Result(ShutdownReason::ConnectionTimeout));
    }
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
    // A shutdown requested in frame 120 is finished in frame 121 at the earliest, so the caller's
    // frame ends before OnShutdown arrives.
    if (engine::Time::frameCount() <= shutdownFrame_) return;
    phase_ = Phase::Idle;
    const ShutdownReason reason = shutdownReason_;
    const bool deliver = shutdownFrame_ >= 0;
    // The task is taken out and the phase is already Idle before the callbacks run, so an
    // OnShutdown handler may start a new session.
    auto task = *shutdownTask_;
    shutdownTask_.reset();
    if (deliver) EachCallback([&](RunnerCallbacks& c) { c.OnShutdown(self_, reason); });
    task.Complete(reason);
    if (destroyOnShutdown_ && self_.IsAlive()) engine::Destroy(self_.gameObject());
    return;
  }
  // Objects a scene load took go first, so nothing received is handed to them.
  if (phase_ == Phase::Running) SweepDestroyed();
  Poll();
  // Handling a message may have ended the session, so the phase is tested again.
  if (phase_ != Phase::Running) return;
  // loading_ stays true here; ReleaseHeld clears it, so ticks and pending spawns wait until then.
  if (loading_ && engineLoad_ && engineLoad_->isDone()) {
    engineLoad_.reset();
    if (netLoad_) netLoad_->done_ = true;
    // What waited goes out after this frame's Start pass: the new scene's objects are
    // set up before any spawn handler sees them.
    releasePending_ = true;
    EachCallback([&](RunnerCallbacks& c) { c.OnSceneLoadDone(self_); });
  }
  if (!loading_) RunPendingSpawns();
  if (transport_ && transport_->Now() - lastPing_ >= kPingInterval) {
    lastPing_ = transport_->Now();
    // Send times are kept by token so that the pong can be matched to its ping.
    pings_[++pingToken_] = lastPing_;
    SendMsg(proto::Ping{pingToken_});
  }
}

void RunnerCore::ReleaseHeld() {
  releasePending_ = false;
  // Cleared before the replay, so that finding it true inside the loop means a replayed message
  // began another load.
  loading_ = false;
  // Taken out of held_ first, so messages that must wait again go into an empty store.
  const auto held = held_.Release();
  for (size_t i = 0; i < held.size(); ++i) {
    if (phase_ != Phase::Running) return;
    if (loading_) {  // another load began: the rest waits again, in order
      for (size_t k = i; k < held.size(); ++k) held_.Hold(held[k]);
      return;
    }
    HandleSession(held[i]);
  }
  if (!loading_) RunPendingSpawns();
}

void RunnerCore::RunPendingSpawns() {
  if (pendingSpawns_.empty()) return;
  // Moved to a local list because a spawn hook may queue more spawns; those wait for the next
  // pass.
  auto pending = std::move(pendingSpawns_);
  pendingSpawns_.clear();
  for (auto& p : pending) {
    p.op->object_ = Spawn(p.prefab, p.pos, p.rot, p.inputAuthority, p.hook);
    p.op->status_ = p.op->object_ ? SpawnOperation::Status::Spawned : SpawnOperation::Status::Failed;
  }
}

void RunnerCore::Poll() {
  if (!transport_) return;
  std::vector<TransportEvent> events;
  transport_->Poll(self_.world().clock().realtime(), events);
  for (auto& e : events) {
    if (!transport_) break;  // shut down by an earlier event
    switch (e.kind) {
      case TransportEvent::Kind::Connected: {
        EachCallback([&](RunnerCallbacks& c) { c.OnConnectedToServer(self_); });
        // Emptied before sending because SendRaw puts a message back into queued_ if the
        // connection has gone again.
        auto queued = std::move(queued_);
        queued_.clear();
        for (auto& m : queued) SendRaw(m);
        break;
      }
      case TransportEvent::Kind::Received:
        ++stats.messagesReceived;
        stats.bytesReceived += e.data.size();
        Handle(e.data);
        break;
      case TransportEvent::Kind::Disconnected: ConnectionLost(); break;
    }
  }
}

// Lists the messages that belong to a session. Handle drops them outside the Running phase, and
// they are the ones that may wait for a scene load.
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

// Pongs and the answers to lobby and start requests are handled at once, even during a scene load.
// Session messages must pass the phase and load checks at the end.
void RunnerCore::Handle(std::span<const std::byte> m) {
  const auto type = proto::TypeOf(m);
  if (!type) return Dropped();
  switch (*type) {
    case proto::Msg::Pong: {
      proto::Pong p;
      if (!proto::Decode(m, p)) return Dropped();
      auto it = pings_.find(p.token);
      if (it == pings_.end()) return;
      rtt_ = transport_->Now() - it->second;
      // Earlier pings go as well: a pong for token 7 also removes 5 and 6, so a late pong for 5 is
      // ignored and cannot overwrite a newer measurement.
      pings_.erase(pings_.begin(), std::next(it));
      return;
    }
    case proto::Msg::LobbyJoined: {
      proto::LobbyJoined j;
      if (!proto::Decode(m, j)) return Dropped();
      const ShutdownReason r = ShutdownReasonFromCode(j.reason);
      if (r == ShutdownReason::Ok) {
        // A lobby joined from another lobby, or answered while a start is under way, leaves the
        // phase alone.
        if (phase_ == Phase::Connecting) phase_ = Phase::InLobby;
        lobby_ = LobbyInfo{true, j.lobby, j.region};
      } else if (phase_ == Phase::Connecting) {
        // Only a refused first connection returns to idle; a runner already in a lobby keeps its
        // connection and its lobby.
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
      // Handlers get a copy because one of them may shut the runner down, which clears the member.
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
  if (loading_ && held_.MustWait(m)) return held_.Hold(m);
  HandleSession(m);
}

void RunnerCore::OnStartResult(const proto::StartResult& m) {
  if (phase_ != Phase::Starting) return Dropped();
  const ShutdownReason r = ShutdownReasonFromCode(m.reason);
  if (r != ShutdownReason::Ok) {
    // A refused start leaves the runner as it was: still in its lobby, or idle.
    phase_ = phaseBeforeStart_ == Phase::InLobby ? Phase::InLobby : Phase::Idle;
    // Returning to the lobby keeps the connection open for another try.
    if (phase_ == Phase::Idle) transport_.reset();
    return FinishStart(Result(r));
  }
  phase_ = Phase::Running;
  session_ = InfoOf(m.session);
  if (!lobby_.IsValid || !m.lobby.empty()) lobby_ = LobbyInfo{true, m.lobby, m.session.region};
  local_ = PlayerRef(m.localPlayer);
  master_ = PlayerRef(m.master);
  players_.clear();
  for (auto id : m.players) players_.push_back(PlayerRef(id));
  tickRate_ = m.tickRate > 0 ? m.tickRate : 60;
  // Half the time from request to answer approximates the trip back. An answer after 0.1 seconds
  // gives 0.05, which at 60 ticks a second is 3, so a reported tick of 1000 starts the local clock
  // at 1003.
  const double oneWay = transport_ ? std::max(0.0, (transport_->Now() - startSentAt_) / 2) : 0;
  tickBase_ = m.tick + static_cast<std::int32_t>(std::lround(oneWay * tickRate_));
  tick_ = tickBase_;
  tickTime_ = 0;
  nextCounter_ = 0;
  // A negative index means there is no scene to load, and a scene that is already active is not
  // loaded again.
  if (m.sceneIndex >= 0 && m.sceneIndex != engine::SceneManager::GetActiveScene().buildIndex)
    BeginLoad(m.sceneIndex, std::make_shared<SceneLoadOperation>());
  // A copy, since a join handler may shut down and clear players_. In that case startTask_ is
  // already gone and FinishStart does nothing.
  const auto players = players_;
  for (PlayerRef p : players) EachCallback([&](RunnerCallbacks& c) { c.OnPlayerJoined(self_, p); });
  FinishStart(Result(ShutdownReason::Ok));
}

void RunnerCore::HandleSession(std::span<const std::byte> m) {
  // The type is read without a check: messages reach this point through Handle, directly or by way
  // of held_, and Handle has tested it.
  switch (*proto::TypeOf(m)) {
    case proto::Msg::SpawnRelay: {
      proto::SpawnRelay s;
      if (!proto::Decode(m, s)) return Dropped();
      return OnSpawnRelay(s);
    }
    case proto::Msg::DespawnRelay: {
      proto::DespawnRelay d;
      if (!proto::Decode(m, d)) return Dropped();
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
      // A join for a player already listed, such as one from the start result, raises no second
      // event.
      if (std::find(players_.begin(), players_.end(), p) != players_.end()) return;
      players_.push_back(p);
      std::sort(players_.begin(), players_.end());
      session_.PlayerCount = static_cast<int>(players_.size());
      EachCallback([&](RunnerCallbacks& c) { c.OnPlayerJoined(self_, p); });
      // Iterates over copied ids and looks each one up again, because a handler may despawn
      // objects.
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

void RunnerCore::Ticks() {
  // Held messages are replayed before this frame's ticks, so the ticks already see the new scene's
  // objects.
  if (phase_ == Phase::Running && releasePending_) ReleaseHeld();
  if (phase_ != Phase::Running || loading_) return;
  tickTime_ += self_.world().clock().unscaledDeltaTime();
  // Computed from the total time since the session started, so rounding does not build up over
  // frames. The small addition counts a time that lands just short, such as 2.99999 ticks, as 3.
  const std::int32_t due = tickBase_ + static_cast<std::int32_t>(std::floor(tickTime_ * tickRate_ + 1e-4));
  int ran = 0;
  while (tick_ < due && phase_ == Phase::Running) {
    // The skipped ticks do not run any behaviour, but the tick number still catches up with the
    // session clock.
    if (++ran > kMaxTicksPerFrame) {  // far behind: skip ahead rather than spiral
      tick_ = due;
      break;
    }
    ++tick_;
    if (self_.ProvideInput) {
      NetworkInput input;
      EachCallback([&](RunnerCallbacks& c) { c.OnInput(self_, input); });
    }
    // The ids are copied, so objects spawned during this tick first run in the next one, and those
    // despawned meanwhile are no longer found.
    for (NetworkId id : std::vector<NetworkId>(order_)) {
      NetworkObject* obj = Find(id);
      if (!obj || !obj->HasStateAuthority()) continue;
      for (NetworkBehaviour* b : obj->behaviours_)
        if (b->object_) Guarded("network tick", [&] { b->FixedUpdateNetwork(); });
    }
  }
  Flush();
}

void RunnerCore::RenderPass() {
  if (phase_ != Phase::Running) return;
  // Change callbacks run for all objects before the first Render, so Render sees their effects.
  const std::vector<NetworkId> ids = order_;
  for (NetworkId id : ids) {
    Entry* e = EntryOf(id);
    if (!e || !e->obj->IsValid()) continue;
    for (PropertyBase* p : e->props) {
      if (!p->onChanged()) continue;
      const auto* now = e->obj->words_.data() + p->owner().base_ + p->offset();
      // Compares with the words last reported, not with each write: several changes between two
      // passes give one callback, and 5 to 7 and back to 5 gives none.
      if (std::equal(p->rendered_.begin(), p->rendered_.end(), now)) continue;
      // Updated before the callback, so a value the callback writes itself is reported in the next
      // pass instead of being lost.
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

// The spawn message stands in for all changes made so far: the dirty ranges are dropped and the
// current words become the baseline for later differences.
void RunnerCore::SendSpawn(Entry& e) {
  NetworkObject& o = *e.obj;
  e.spawnPending = false;
  o.dirty_.clear();
  o.authWords_ = o.words_;
  SendMsg(Describe(o));
}

// Runs after the ticks, after rendering and at the end of the frame, so changes made in each of
// these go out in the same frame.
void RunnerCore::Flush() {
  if (phase_ != Phase::Running) return;
  for (NetworkId id : order_) {
    Entry* e = EntryOf(id);
    if (!e) continue;
    NetworkObject& o = *e->obj;
    if (e->spawnPending) {
      SendSpawn(*e);
      continue;
    }
    if (o.dirty_.empty()) continue;
    // Words changed without state authority are not sent; only the note of the change is
    // discarded.
    if (!o.HasStateAuthority()) {
      o.dirty_.clear();
      continue;
    }
    // One mark per word merges repeated and overlapping ranges, and the bounds test ignores any
    // part past the end of the state.
    std::vector<bool> mark(o.words_.size(), false);
    for (auto r : o.dirty_)
      for (std::uint32_t i = r.first; i < r.first + r.count && i < mark.size(); ++i) mark[i] = true;
    o.dirty_.clear();
    proto::State msg;
    msg.id = id;
    for (std::uint32_t i = 0; i < mark.size();) {
      // A marked word that equals the last sent value is skipped. With all words marked, a
      // baseline of 5 5 5 5 and current words 5 6 7 5 give one run at offset 1 holding 6 and 7.
      if (!mark[i] || o.words_[i] == o.authWords_[i]) {
        ++i;
        continue;
      }
      proto::WordRun run;
      run.offset = i;
      while (i < mark.size() && mark[i] && o.words_[i] != o.authWords_[i]) {
        run.words.push_back(o.words_[i]);
        o.authWords_[i] = o.words_[i];
        ++i;
      }
      msg.runs.push_back(std::move(run));
    }
    // Values changed and then changed back since the last flush leave no runs, so nothing is sent.
    if (!msg.runs.empty()) SendMsg(msg);
  }
}

}  // namespace net
