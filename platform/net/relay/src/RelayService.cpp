/*
 * Runs the relay: transport events come in through Pump or Handle, Dispatch decodes each message
 * and hands it to a Handle method, and those change the sessions and send the results to the
 * members. A peer points at its session, and the session maps player ids back to connections, so
 * joining and leaving must change both sides. Drop only marks a connection; FinishDrops removes it
 * once the current message or disconnect has been handled, so references to peers and sessions
 * stay valid in between. An object is held as its spawn message with the current words in it,
 * which is what a late joiner receives.
 */
#include "net/RelayService.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>

#include "net/MessageRules.h"

namespace net {
namespace {

using Digest = std::array<unsigned char, 32>;

// The array is exactly as long as a SHA-256 digest, so EVP_Digest can write straight into it.
Digest Sha256(std::string_view text) {
  Digest d{};
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), d.data(), &len, EVP_sha256(), nullptr);
  return d;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so the time of a refusal doesn't
// tell how much of a digest matched.
bool SameDigest(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

constexpr std::uint32_t kMaxPayloadWords = 4096;
// The highest index HandleLoadScene accepts, so 0 to 1024 are valid.
constexpr std::int32_t kMaxSceneIndex = 1024;
// Signed because std::count_if returns a signed count, which keeps the comparison in
// SendFromRegion free of mixed signs.
constexpr std::ptrdiff_t kMaxHeldReplies = 32;  // per connection, waiting for a region's latency

// Every list and start result carries the properties whole, and must still fit in one message.
bool PropertiesFit(const SessionProperties& props, size_t maxBytes) {
  // The size is found by encoding the properties for real, so it can't drift from the wire format.
  // The limit itself still fits: with 16384, 16384 bytes pass and 16385 don't.
  ByteWriter w;
  proto::Writer out(w);
  out(props);
  return w.bytes().size() <= maxBytes;
}

// Counts nested checks as well: one check with two plain key checks and one plain value check
// counts as 1 + 2 + 1 = 4. Otherwise a few deeply nested checks would slip under checksPerObject.
size_t CheckCount(std::span<const StateCheck> checks) {
  size_t n = checks.size();
  for (const StateCheck& c : checks) n += CheckCount(c.keyChecks) + CheckCount(c.valueChecks);
  return n;
}

// Same walk as CheckCount, in bytes of the elements held; spare vector capacity isn't counted.
size_t CheckBytes(std::span<const StateCheck> checks) {
  size_t n = checks.size() * sizeof(StateCheck);
  for (const StateCheck& c : checks) n += CheckBytes(c.keyChecks) + CheckBytes(c.valueChecks);
  return n;
}

}  // namespace

// Fills regions_ once; nothing adds to it later, so the pointers FindRegion returns into the
// vector stay valid.
RelayService::RelayService(ServerTransport& transport, ServiceConfig config)
    : transport_(transport), config_(std::move(config)) {
  // At least one region must exist: joining a lobby and starting a session fall back to
  // regions_.front() when no region is named.
  if (config_.regions.empty()) config_.regions.push_back("eu");
  for (const auto& code : config_.regions) regions_.push_back(Region{code, {}});
}

RelayService::~RelayService() = default;

void RelayService::Pump() {
  // A member rather than a local, so its capacity is reused from one round to the next. It is
  // emptied first so that no event is handled twice.
  events_.clear();
  transport_.Poll(events_);
  Handle(events_);
}

// Events are handled strictly in the order given, since a message only counts once its connection
// has been announced. Held replies are looked at after them, so a ping in this batch can be
// answered in the same round if its time has already come.
void RelayService::Handle(std::span<const TransportEvent> events) {
  for (const auto& e : events) {
    switch (e.kind) {
      case TransportEvent::Kind::Connected: OnConnected(e.connection); break;
      case TransportEvent::Kind::Received: OnMessage(e.connection, e.data); break;
      case TransportEvent::Kind::Disconnected: OnDisconnected(e.connection); break;
    }
  }
  Update();
}

void RelayService::Update() {
  if (delayed_.empty()) return;
  const double now = transport_.Now();
  // Latencies differ by region, so delayed_ isn't sorted by due time and the whole list is walked
  // rather than stopping at the first reply still waiting. Those that remain keep their order.
  std::vector<Delayed> later;
  for (auto& d : delayed_) {
    if (d.due <= now)
      Send(d.to, d.message);
    else
      later.push_back(std::move(d));
  }
  delayed_ = std::move(later);
}

// Used for pongs only. A region without a positive latency, or a code not in the map, is answered
// at once; that includes the empty region of a peer that has not joined a lobby or session yet.
void RelayService::SendFromRegion(ConnectionId c, const std::string& region, Bytes m) {
  auto it = config_.regionLatencyMs.find(region);
  if (it == config_.regionLatencyMs.end() || it->second <= 0) return Send(c, m);
  // A flood of pings must not grow the queue without bound.
  if (std::count_if(delayed_.begin(), delayed_.end(), [c](const Delayed& d) { return d.to == c; }) >= kMaxHeldReplies)
    return Refused();
  // Milliseconds become seconds on the transport's clock: 80 ms at time 12.0 is due at 12.08.
  delayed_.push_back({transport_.Now() + it->second / 1000.0, c, std::move(m)});
}

// The entry made here is what lets a connection be heard: Dispatch counts a message from a
// connection without one as malformed.
void RelayService::OnConnected(ConnectionId c) { peers_[c] = Peer{}; }

void RelayService::OnDisconnected(ConnectionId c) {
  auto it = peers_.find(c);
  // A connection already removed by FinishDrops has no entry left, so a later disconnect event for
  // it does nothing.
  if (it == peers_.end()) return;
  // Leave must come before the erase, because it reads the session and player id from the peer.
  Leave(c, it->second);
  peers_.erase(it);
  std::erase_if(delayed_, [c](const Delayed& d) { return d.to == c; });
  // The messages sent by Leave may have marked other connections for dropping.
  FinishDrops();
}

void RelayService::Log(const std::string& line) const {
  if (config_.log) config_.log(line);
}

// All sending ends here, so size, queue limit and statistics are handled in one place. A failure
// marks the receiver for dropping instead of being returned, so callers carry on as if the message
// had gone out.
void RelayService::Send(ConnectionId c, const Bytes& m) {
  auto it = peers_.find(c);
  // Nothing more goes to a marked connection, though it may still be listed as a member until
  // FinishDrops runs.
  if (it != peers_.end() && it->second.dropping) return;
  if (m.size() > limits::kMaxMessageBytes) {
    // Every message built here is bounded to fit; one that does not would break the stream.
    Log("Not sent to connection " + std::to_string(c) + ": a message of " + std::to_string(m.size()) + " bytes");
    return Drop(c, "a message to it did not fit");
  }
  // The new message counts towards the limit. With the default of 1048576 bytes and 1048000
  // queued, a message of 576 bytes still goes out and one of 577 drops the connection.
  const size_t queued = transport_.QueuedBytes(c);
  if (queued + m.size() > config_.budget.queuedBytesPerConnection)
    return Drop(c, "it reads too slowly (" + std::to_string(queued) + " bytes queued)");
  if (!transport_.Send(c, m)) return Drop(c, "a send to it failed");
  ++stats_.sent;
  stats_.bytesSent += m.size();
}

// Marks and queues, but removes nothing: the call may come from inside Broadcast's loop over the
// members or from a handler holding a Peer reference, and erasing here would invalidate both. The
// mark also makes a second Drop of the same connection a no-op, so it is logged and counted once.
void RelayService::Drop(ConnectionId c, const std::string& why) {
  auto it = peers_.find(c);
  if (it == peers_.end() || it->second.dropping) return;
  it->second.dropping = true;
  ++stats_.dropped;
  const Peer& p = it->second;
  Log("Dropping connection " + std::to_string(c) +
      (p.session ? " (player " + std::to_string(p.player) + " in " + p.session->name + ")" : std::string()) + ": " +
      why);
  drops_.push_back(c);
}

void RelayService::FinishDrops() {
  if (dropping_) return;  // leaving can drop others; the loop below takes them too
  dropping_ = true;
  // Taken from the back, so connections that Leave adds during the loop are handled before older
  // ones. The peer iterator survives Leave, which never adds or removes entries in peers_.
  while (!drops_.empty()) {
    const ConnectionId c = drops_.back();
    drops_.pop_back();
    auto it = peers_.find(c);
    if (it == peers_.end()) continue;
    Leave(c, it->second);
    peers_.erase(it);
    transport_.Disconnect(c);
  }
  dropping_ = false;
}

// Player ids start at 1, so the default of 0 for `except` leaves nobody out.
void RelayService::Broadcast(Session& s, const Bytes& m, std::int32_t except) {
  for (const auto& [player, conn] : s.members)
    if (player != except) Send(conn, m);
}

RelayService::Region* RelayService::FindRegion(const std::string& code) {
  for (auto& r : regions_)
    if (r.code == code) return &r;
  return nullptr;
}

// The const lookup behind the query methods. A region code is matched exactly, and an unknown
// region or session gives null.
const RelayService::Session* RelayService::FindSession(const std::string& region, const std::string& name) const {
  for (const auto& r : regions_) {
    if (r.code != region) continue;
    auto it = r.sessions.find(name);
    return it == r.sessions.end() ? nullptr : it->second.get();
  }
  return nullptr;
}

size_t RelayService::SessionCount() const {
  size_t n = 0;
  for (const auto& r : regions_) n += r.sessions.size();
  return n;
}

// Ids come in ascending order from the map; an unknown session gives an empty list.
std::vector<std::int32_t> RelayService::Members(const std::string& region, const std::string& session) const {
  std::vector<std::int32_t> out;
  if (const Session* s = FindSession(region, session))
    for (const auto& [player, conn] : s->members) out.push_back(player);
  return out;
}

// 0 means there is no such session, as no player has that id.
std::int32_t RelayService::Master(const std::string& region, const std::string& session) const {
  const Session* s = FindSession(region, session);
  return s ? s->master : 0;
}

std::optional<std::int32_t> RelayService::AuthorityOf(const std::string& region, const std::string& session,
                                                      std::uint32_t object) const {
  const Session* s = FindSession(region, session);
  if (!s) return std::nullopt;
  auto it = s->objects.find(object);
  if (it == s->objects.end()) return std::nullopt;
  return it->second.stateAuthority;
}

// Ticks count from 1 at the moment the session was created, derived from the clock rather than
// stored. At 60 per second, half a second in gives floor(30) + 1 = 31.
std::int32_t RelayService::Tick(const Session& s) const {
  return static_cast<std::int32_t>(std::floor((transport_.Now() - s.created) * config_.tickRate)) + 1;
}

proto::SessionEntry RelayService::Entry(const Session& s) const {
  proto::SessionEntry e;
  e.name = s.name;
  e.region = s.region;
  e.playerCount = static_cast<std::int32_t>(s.members.size());
  e.maxPlayers = s.maxPlayers;
  e.open = s.open;
  e.visible = s.visible;
  e.properties = s.properties;
  return e;
}

proto::StartResult RelayService::Refusal(ShutdownReason r) const {
  proto::StartResult res;
  res.reason = static_cast<std::uint32_t>(r);
  return res;
}

// Drops are finished only after Dispatch has returned, when no handler holds a reference to a peer
// or session any more.
void RelayService::OnMessage(ConnectionId c, std::span<const std::byte> message) {
  Dispatch(c, message);
  FinishDrops();
}

void RelayService::Dispatch(ConnectionId c, std::span<const std::byte> message) {
  ++stats_.received;
  stats_.bytesReceived += message.size();
  auto pit = peers_.find(c);
  const auto type = proto::TypeOf(message);
  // The size is tested before any decoding, so an oversized message costs no parsing.
  if (pit == peers_.end() || !type || message.size() > limits::kMaxMessageBytes) return Malformed();
  Peer& p = pit->second;
  // Later messages of a connection on its way out are ignored; they count as received but neither
  // as malformed nor as refused.
  if (p.dropping) return;

  // Counts a failed decode itself, so each case only has to return.
  auto decoded = [&](auto& m) {
    if (proto::Decode(message, m)) return true;
    Malformed();
    return false;
  };
  switch (*type) {
    case proto::Msg::RegionsRequest: {
      proto::RegionsRequest m;
      if (!decoded(m)) return;
      proto::Regions out;
      for (const auto& r : regions_) out.codes.push_back(r.code);
      return Send(c, out);
    }
    case proto::Msg::Ping: {
      proto::Ping m;
      // Measures the region the peer is in, while RegionPing below names the region to measure and
      // works before any lobby is joined.
      if (decoded(m)) SendFromRegion(c, p.region, proto::Encode(proto::Pong{m.token}));
      return;
    }
    case proto::Msg::RegionPing: {
      proto::RegionPing m;
      if (decoded(m)) SendFromRegion(c, m.region, proto::Encode(proto::Pong{m.token}));
      return;
    }
    case proto::Msg::JoinLobby: {
      proto::JoinLobby m;
      if (decoded(m)) HandleJoinLobby(c, p, m);
      return;
    }
    case proto::Msg::StartSession: {
      proto::StartSession m;
      if (decoded(m)) HandleStart(c, p, m);
      return;
    }
    case proto::Msg::SetSessionFlags: {
      proto::SetSessionFlags m;
      if (decoded(m)) HandleFlags(p, m);
      return;
    }
    case proto::Msg::Spawn: {
      proto::Spawn m;
      if (decoded(m)) HandleSpawn(c, p, m);
      return;
    }
    case proto::Msg::Despawn: {
      proto::Despawn m;
      if (decoded(m)) HandleDespawn(p, m);
      return;
    }
    case proto::Msg::State: {
      proto::State m;
      if (decoded(m)) HandleState(p, m);
      return;
    }
    case proto::Msg::Call: {
      proto::Call m;
      if (decoded(m)) HandleCall(p, m);
      return;
    }
    case proto::Msg::RequestAuthority: {
      proto::RequestAuthority m;
      if (decoded(m)) HandleAuthority(p, m);
      return;
    }
    case proto::Msg::LoadScene: {
      proto::LoadScene m;
      if (decoded(m)) HandleLoadScene(p, m);
      return;
    }
    default: return Malformed();
  }
}

void RelayService::HandleJoinLobby(ConnectionId c, Peer& p, const proto::JoinLobby& m) {
  proto::LobbyJoined out;
  auto refuse = [&](ShutdownReason r) {
    out.reason = static_cast<std::uint32_t>(r);
    Send(c, out);
  };
  // The version is compared first, so a peer of another protocol version learns that reason rather
  // than a complaint about its arguments.
  if (m.version != proto::kVersion) return refuse(ShutdownReason::IncompatibleVersion);
  if (!rules::ValidJoinArguments(m)) return refuse(ShutdownReason::InvalidArguments);
  if (p.session) return refuse(ShutdownReason::AlreadyRunning);
  const std::string region = m.region.empty() ? regions_.front().code : m.region;
  if (!FindRegion(region)) return refuse(ShutdownReason::InvalidRegion);
  // Joining again while in a lobby simply replaces the old one; only a running session prevents
  // it.
  p.inLobby = true;
  p.region = region;
  p.lobby = m.lobby;
  p.appVersion = m.appVersion;
  out.reason = static_cast<std::uint32_t>(ShutdownReason::Ok);
  out.region = region;
  out.lobby = m.lobby;
  // The confirmation goes ahead of the list, so the peer knows which region and lobby the sessions
  // belong to.
  Send(c, out);
  SendLobbyList(c, p);
}

// The visible sessions of a lobby, as many as fit in one message (the rest stay out).
Bytes RelayService::LobbyList(const std::string& region, const std::string& lobby, const std::string& appVersion) {
  ByteWriter entries;
  proto::Writer out(entries);
  std::uint32_t count = 0;
  // One byte of message type and four of entry count, written below once the count is known.
  constexpr size_t kHeader = 1 + 4;
  if (Region* r = FindRegion(region))
    for (const auto& [name, s] : r->sessions) {
      // Sessions of another app version are left out, matching HandleStart, which refuses to let
      // such a peer in.
      if (!s->visible || s->lobby != lobby || s->appVersion != appVersion) continue;
      const size_t before = entries.bytes().size();
      out(Entry(*s));
      if (kHeader + entries.bytes().size() > limits::kMaxMessageBytes) {
        // Cuts off the entry that went over the limit, so the list ends on a whole entry and
        // agrees with `count`. The loop ends here even if a shorter entry further on would fit;
        // entries come in name order, so the later names are the ones missing.
        entries.bytes().resize(before);
        break;
      }
      ++count;
    }
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(proto::Msg::SessionList));
  w.U32(count);
  w.Raw(entries.bytes());
  return w.Take();
}

void RelayService::SendLobbyList(ConnectionId c, const Peer& p) { Send(c, LobbyList(p.region, p.lobby, p.appVersion)); }

// Called after each change that can alter a lobby's list. Peers in a session aren't watchers,
// since HandleStart clears inLobby.
void RelayService::LobbyChanged(const std::string& region, const std::string& lobby, const std::string& appVersion) {
  std::vector<ConnectionId> watchers;
  for (const auto& [conn, peer] : peers_)
    if (peer.inLobby && peer.region == region && peer.lobby == lobby && peer.appVersion == appVersion)
      watchers.push_back(conn);
  if (watchers.empty()) return;
  const Bytes list = LobbyList(region, lobby, appVersion);  // built once for everyone watching
  for (ConnectionId c : watchers) Send(c, list);
}

std::optional<std::int32_t> RelayService::FreePlayerId(const Session& s) const {
  // Ids go round, so departures never use them up; one still held by a member or carried
  // in the id of a present object is skipped, which keeps both unique.
  std::int32_t id = s.nextPlayer;
  // The step wraps from kMaxPlayerId to 1 and never yields 0, which stands for nobody. With
  // nextPlayer at 3, member 3 present and an object of departed player 4 still there, the result
  // is 5. Trying kMaxPlayerId ids visits each one once.
  for (std::int32_t tries = 0; tries < proto::kMaxPlayerId; ++tries, id = id % proto::kMaxPlayerId + 1)
    if (!s.members.count(id) && !s.idsInObjects.count(id)) return id;
  return std::nullopt;
}

// Creates or joins, depending on the mode and on whether the name is in use. Every refusal comes
// before the first change, so a refused peer stays in its lobby as it was.
void RelayService::HandleStart(ConnectionId c, Peer& p, proto::StartSession& m) {
  auto refuse = [&](ShutdownReason r) { Send(c, Refusal(r)); };
  if (m.version != proto::kVersion) return refuse(ShutdownReason::IncompatibleVersion);
  if (p.session) return refuse(ShutdownReason::AlreadyRunning);
  if (!rules::ValidStartArguments(m) || !PropertiesFit(m.properties, config_.budget.propertyBytes))
    return refuse(ShutdownReason::InvalidArguments);
  const auto mode = static_cast<MatchMode>(m.matchMode);
  // The region named in the request wins, then the one of the peer's lobby, then the first
  // configured.
  std::string regionCode = !m.region.empty() ? m.region : !p.region.empty() ? p.region : regions_.front().code;
  Region* region = FindRegion(regionCode);
  if (!region) return refuse(ShutdownReason::InvalidRegion);
  // A start without a lobby of its own stays in the lobby the peer is in.
  const std::string lobby = !m.lobby.empty() ? m.lobby : p.inLobby ? p.lobby : std::string();

  Session* s = nullptr;
  bool created = false;
  // Names are unique within a region, not within a lobby, so a join by name reaches a session in
  // any lobby there. A start without a name never finds one: it creates, or fails with
  // GameNotFound if the mode is JoinOnly.
  if (m.name) {
    auto it = region->sessions.find(*m.name);
    if (it != region->sessions.end()) s = it->second.get();
  }
  if (s && mode == MatchMode::CreateOnly) return refuse(ShutdownReason::SessionNameTaken);
  if (!s && mode == MatchMode::JoinOnly) return refuse(ShutdownReason::GameNotFound);
  if (s) {
    if (s->appVersion != m.appVersion) return refuse(ShutdownReason::IncompatibleVersion);
    if (!s->open) return refuse(ShutdownReason::GameClosed);
    // Besides the member limit, this makes sure an id is free, which the unchecked dereference
    // further down relies on. A fresh session has neither members nor objects, so id 1 is free
    // there.
    if (static_cast<int>(s->members.size()) >= s->maxPlayers || !FreePlayerId(*s))
      return refuse(ShutdownReason::GameIsFull);
    if (s->credential && (!m.credential || !SameDigest(*s->credential, Sha256(*m.credential))))
      return refuse(ShutdownReason::InvalidCredentials);
  } else {
    auto fresh = std::make_unique<Session>();
    if (m.name) {
      fresh->name = *m.name;
    } else {
      // A chosen name may look like a generated one: a generated name skips every name in use.
      do {
        // With region "eu" and seed 1, the first name is "~eu-1-1" and the next "~eu-1-2". The
        // counter is shared by all regions.
        fresh->name = "~" + regionCode + "-" + std::to_string(config_.seed) + "-" + std::to_string(++unlisted_);
      } while (region->sessions.count(fresh->name));
    }
    fresh->region = regionCode;
    fresh->lobby = lobby;
    fresh->appVersion = m.appVersion;
    fresh->maxPlayers = m.maxPlayers > 0 ? m.maxPlayers : config_.defaultMaxPlayers;
    // 0 is off, 1 is on and 2 means not given, which here defaults to on. A session without a
    // chosen name is hidden whatever the request says.
    fresh->open = m.open == 2 ? true : m.open == 1;
    fresh->visible = !m.name ? false : m.visible == 2 ? true : m.visible == 1;
    fresh->properties = m.properties;
    if (m.credential) fresh->credential = Sha256(*m.credential);
    fresh->created = transport_.Now();
    // The session lives on the heap and only its owner moves into the map, so this pointer, and
    // those the peers keep, stay valid until CloseIfEmpty erases it.
    s = fresh.get();
    region->sessions.try_emplace(s->name, std::move(fresh));  // the name is free: found above or skipped
    created = true;
    ++stats_.sessionsOpened;
    Log("Session opened: " + s->name + " in " + s->region + " (max " + std::to_string(s->maxPlayers) + ")");
  }

  const std::int32_t player = *FreePlayerId(*s);
  // The search moves past the id just given, so the id of a player who leaves isn't handed out
  // again right away.
  s->nextPlayer = player % proto::kMaxPlayerId + 1;
  // From here the newcomer is a member, so the entry, player count and player list below include
  // it.
  s->members[player] = c;
  if (created) s->master = player;
  p.inLobby = false;
  p.session = s;
  p.player = player;
  p.region = regionCode;
  p.appVersion = m.appVersion;

  proto::StartResult res;
  res.reason = static_cast<std::uint32_t>(ShutdownReason::Ok);
  res.session = Entry(*s);
  res.lobby = s->lobby;
  res.localPlayer = player;
  res.master = s->master;
  res.tick = Tick(*s);
  res.tickRate = config_.tickRate;
  for (const auto& [id, conn] : s->members) res.players.push_back(id);
  res.sceneIndex = s->sceneIndex;
  // The result must go first: it tells the peer its own id and the master before any object refers
  // to them.
  Send(c, res);
  // Replays the objects in the order they were spawned, with current words and authority, since
  // HandleState and HandleAuthority update the stored copy.
  for (std::uint32_t id : s->order) {
    const Object& o = s->objects.at(id);
    Send(c, proto::SpawnRelay{o.spawn, o.stateAuthority});
  }
  Broadcast(*s, proto::Encode(proto::PlayerJoined{player}), player);
  Broadcast(*s,
            proto::Encode(
                proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers, s->open, s->visible}),
            player);
  LobbyChanged(s->region, s->lobby, s->appVersion);
}

// For the master only. As in a start request, 0 and 1 set a flag and 2 leaves it alone; the update
// goes to the master as well.
void RelayService::HandleFlags(Peer& p, const proto::SetSessionFlags& m) {
  Session* s = p.session;
  if (!s || p.player != s->master || m.open > 2 || m.visible > 2) return Refused();
  if (m.open != 2) s->open = m.open == 1;
  if (m.visible != 2) s->visible = m.visible == 1;
  Broadcast(*s, proto::Encode(proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers, s->open,
                                                   s->visible}));
  LobbyChanged(s->region, s->lobby, s->appVersion);
}

// Asks whether one more object of this size would go over, and marks the connection if so.
// Reaching a limit is allowed: with 64 objects per connection the 64th is accepted and the 65th
// gets its sender dropped, even where it is the session's total that is exceeded.
bool RelayService::OverBudget(ConnectionId c, Peer& p, const Session& s, size_t bytes) {
  const ServiceBudget& b = config_.budget;
  std::string why;
  if (p.objects + 1 > b.objectsPerConnection)
    why = "over its object budget (" + std::to_string(b.objectsPerConnection) + ")";
  else if (p.bytes + bytes > b.bytesPerConnection)
    why = "over its memory budget (" + std::to_string(b.bytesPerConnection) + " bytes)";
  else if (s.objects.size() + 1 > b.objectsPerSession)
    why = "its session is over the object budget (" + std::to_string(b.objectsPerSession) + ")";
  else if (s.bytes + bytes > b.bytesPerSession)
    why = "its session is over the memory budget (" + std::to_string(b.bytesPerSession) + " bytes)";
  else
    return false;
  Drop(c, why);
  return true;
}

// Checks everything before storing anything, so a spawn that fails leaves no trace in the session
// or its counters.
void RelayService::HandleSpawn(ConnectionId c, Peer& p, proto::Spawn& m) {
  Session* s = p.session;
  if (!s) return Refused();
  // An id holds its spawner's player id in the high bits and a counter other than zero in the low
  // ones. Peers can thus pick ids without asking, and two of them can't collide.
  const bool idOk = (m.id >> proto::kObjectIdPlayerShift) == static_cast<std::uint32_t>(p.player) &&
                    (m.id & proto::kObjectIdCounterMask) != 0;
  if (!idOk || s->objects.count(m.id)) return Refused();
  if (m.templateName.empty() || m.templateName.size() > limits::kMaxNameBytes ||
      m.behaviours.size() > limits::kMaxBehaviours || m.flags > 7 || m.inputAuthority < 0)
    return Malformed();
  Object o;
  std::uint64_t total = 0;
  size_t checks = 0, bytes = sizeof(Object) + m.templateName.size();
  for (const auto& b : m.behaviours) {
    if (b.rpcs.size() > limits::kMaxRpcsPerBehaviour || !ValidateChecks(b.checks, b.words) ||
        !rules::Disjoint(b.checks))
      return Malformed();
    checks += CheckCount(b.checks);
    bytes += sizeof(proto::BehaviourLayout) + 2 * CheckBytes(b.checks);  // its checks are kept twice
    for (const auto& r : b.rpcs) {
      if (r.sources > proto::kStateAuthoritySource || r.targets > proto::kStateAuthorityTarget ||
          r.payloadWords > kMaxPayloadWords || !ValidateChecks(r.checks, r.payloadWords) || !rules::Disjoint(r.checks))
        return Malformed();
      checks += CheckCount(r.checks);
      bytes += sizeof(proto::RpcLayout) + CheckBytes(r.checks);
    }
    total += b.words;
    // Tested inside the loop, so an excessive layout is rejected before the remaining behaviours
    // are examined.
    if (total > limits::kMaxObjectWords) return Malformed();
  }
  if (checks > config_.budget.checksPerObject) return Malformed();
  o.checks = rules::ObjectChecks(m.behaviours);  // sorted; the relayed layout keeps the sender's order
  // The initial words must match the declared layout exactly and pass its checks, so the stored
  // state is valid from the start.
  if (m.words.size() != total || !ValidateState(m.words, o.checks)) return Malformed();
  bytes += total * sizeof(std::uint32_t);
  o.stateAuthority = p.player;
  o.spawner = p.player;
  o.bytes = bytes;
  o.spawn = std::move(m);
  // The relay adds the authority to the spawn; a spawn that would not fit is never stored.
  Bytes relay = proto::Encode(proto::SpawnRelay{o.spawn, o.stateAuthority});
  if (relay.size() > limits::kMaxMessageBytes) return Malformed();
  // Comes last because it cuts the connection, while the checks above merely discard the message.
  if (OverBudget(c, p, *s, bytes)) return;
  const std::uint32_t id = o.spawn.id;
  // The map, the order, the id count and the byte and object totals change together here; Forget
  // takes back each of them.
  s->objects.emplace(id, std::move(o));
  s->order.push_back(id);
  ++s->idsInObjects[p.player];
  s->bytes += bytes;
  ++p.objects;
  p.bytes += bytes;
  Broadcast(*s, relay, p.player);
}

// Removes an object and gives back what it cost.
void RelayService::Forget(Session& s, std::map<std::uint32_t, Object>::iterator it) {
  const Object& o = it->second;
  const auto carried = static_cast<std::int32_t>(it->first >> proto::kObjectIdPlayerShift);
  // The entry must go at zero, not just count down, because FreePlayerId looks only at whether it
  // exists.
  if (auto c = s.idsInObjects.find(carried); c != s.idsInObjects.end() && --c->second == 0) s.idsInObjects.erase(c);
  s.bytes -= o.bytes;
  // A spawner that has left has no totals to correct. Its id can't belong to someone else
  // meanwhile, since the object still carries it and FreePlayerId skips it.
  if (auto member = s.members.find(o.spawner); member != s.members.end()) {
    Peer& spawner = peers_.at(member->second);
    --spawner.objects;
    spawner.bytes -= o.bytes;
  }
  std::erase(s.order, it->first);
  s.objects.erase(it);
}

void RelayService::HandleDespawn(Peer& p, const proto::Despawn& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.id);
  // What counts is who holds the authority now, not who spawned the object.
  if (it == s->objects.end() || it->second.stateAuthority != p.player) return Refused();
  Forget(*s, it);
  Broadcast(*s, proto::Encode(proto::DespawnRelay{m.id}), p.player);
}

void RelayService::HandleState(Peer& p, proto::State& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.id);
  if (it == s->objects.end() || it->second.stateAuthority != p.player) return Refused();
  Object& o = it->second;
  // The runs change the stored words before being relayed, so a later joiner or a new authority
  // starts from the state the others have.
  if (!rules::ApplyRuns(o.spawn.words, m.runs, o.checks)) return Malformed();
  Broadcast(*s, proto::Encode(proto::StateRelay{m.id, std::move(m.runs)}), p.player);
}

void RelayService::HandleCall(Peer& p, proto::Call& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.header.object);
  if (it == s->objects.end()) return Refused();  // may have been despawned in flight
  const Object& o = it->second;
  // Must precede the lookup, which indexes the behaviours with a number from the message.
  if (m.header.behaviour >= o.spawn.behaviours.size()) return Malformed();
  const proto::RpcLayout* found = rules::CallOfKey(o.spawn.behaviours[m.header.behaviour].rpcs, m.header.key);
  if (!found) return Malformed();
  const proto::RpcLayout& call = *found;
  // Checked against the layout declared at spawn. A bad payload is counted as malformed even when
  // the sender would not have been allowed to call at all.
  const auto arguments = rules::CheckCallArguments(m.payload, call.payloadWords, call.checks, p.player);
  if (arguments == rules::CallArguments::Malformed) return Malformed();
  if (call.sources == proto::kStateAuthoritySource && p.player != o.stateAuthority) return Refused();
  if (arguments == rules::CallArguments::NamesAnotherPlayer) return Refused();
  proto::CallRelay out{p.player, m.header, std::move(m.payload)};
  // A call aimed at the authority goes to that one member, and is refused if the caller holds the
  // authority itself. Other calls go to everyone except the caller.
  if (call.targets == proto::kStateAuthorityTarget) {
    auto member = s->members.find(o.stateAuthority);
    if (o.stateAuthority == p.player || member == s->members.end()) return Refused();
    return Send(member->second, out);
  }
  Broadcast(*s, proto::Encode(out), p.player);
}

void RelayService::HandleAuthority(Peer& p, const proto::RequestAuthority& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.id);
  if (it == s->objects.end()) return Refused();
  Object& o = it->second;
  // Asking for what one already holds is harmless and not counted as refused.
  if (o.stateAuthority == p.player) return;
  const bool authorityGone = !s->members.count(o.stateAuthority);
  // A master object can be taken by the master only, and even then it needs the override flag or
  // an authority that is gone: master 2 can't take one from member 5 without the flag.
  const bool masterOnly = (o.spawn.flags & proto::kMasterObject) && p.player != s->master;
  if (masterOnly || (!(o.spawn.flags & proto::kAllowAuthorityOverride) && !authorityGone)) return Refused();
  o.stateAuthority = p.player;
  // Goes to the requester too, as its confirmation, with the relay's words so that the new holder
  // continues from the last relayed state.
  Broadcast(*s, proto::Encode(proto::AuthorityChanged{{m.id, p.player, o.spawn.words, o.spawn.inputAuthority}}));
}

void RelayService::HandleLoadScene(Peer& p, const proto::LoadScene& m) {
  Session* s = p.session;
  if (!s || p.player != s->master) return Refused();
  if (m.buildIndex < 0 || m.buildIndex > kMaxSceneIndex) return Malformed();
  // Kept for later joiners, who get it in their start result; it is -1 until a master loads a
  // scene.
  s->sceneIndex = m.buildIndex;
  Broadcast(*s, proto::Encode(proto::LoadSceneRelay{m.buildIndex}), p.player);
}

void RelayService::Leave(ConnectionId, Peer& p) {
  p.inLobby = false;
  Session* s = p.session;
  if (!s) return;
  const std::int32_t leaver = p.player;
  // The leaver goes first, so no broadcast below reaches it and it can't be picked as master
  // again. Forget then also skips its totals, which are zeroed here.
  s->members.erase(leaver);
  p.session = nullptr;
  p.player = 0;
  p.objects = p.bytes = 0;

  proto::PlayerLeft out;
  out.player = leaver;
  const bool masterLeft = s->master == leaver;
  // With members 2, 5 and 7, the departure of master 2 makes 5 the master.
  if (masterLeft) s->master = s->members.empty() ? 0 : s->members.begin()->first;  // lowest remaining id
  out.master = s->master;
  std::vector<proto::AuthorityMove> moved;
  // Walks a copy, as Forget erases from s->order. Each id is found in the map because both are
  // always changed together.
  for (const std::uint32_t id : std::vector<std::uint32_t>(s->order)) {
    auto it = s->objects.find(id);
    Object& o = it->second;
    // Master objects go along with the role, even if another remaining member held this one.
    const bool followsMaster = (o.spawn.flags & proto::kMasterObject) && masterLeft;
    if (o.stateAuthority == leaver && (o.spawn.flags & proto::kDestroyWhenAuthorityLeaves)) {
      out.despawned.push_back(id);
      Forget(*s, it);
      continue;
    }
    bool moves = false;
    if ((o.stateAuthority == leaver || followsMaster) && s->master != 0 && o.stateAuthority != s->master) {
      o.stateAuthority = s->master;
      moves = true;
    }
    // Whoever now holds the object publishes its inputs too (an AI car of a master who left).
    if (o.spawn.inputAuthority == leaver && s->master != 0) {
      o.spawn.inputAuthority = o.stateAuthority;
      moves = true;
    }
    if (moves) moved.push_back({id, o.stateAuthority, o.spawn.words, o.spawn.inputAuthority});
  }
  if (!s->members.empty()) {
    // The moves that do not fit in the left message go ahead of it, one by one, so every
    // peer still has the new authorities when it learns of the departure.
    size_t size = proto::Encode(out).size();
    for (auto& mv : moved) {
      // object, authority, word count, words, input authority
      const size_t bytes = (4 + mv.words.size()) * sizeof(std::uint32_t);
      // An object of 10 words takes (4 + 10) * 4 = 56 bytes. The sum starts from the message
      // encoded with its despawned ids but no moves.
      if (size + bytes <= limits::kMaxMessageBytes) {
        size += bytes;
        out.moved.push_back(std::move(mv));
      } else {
        Broadcast(*s, proto::Encode(proto::AuthorityChanged{std::move(mv)}));
      }
    }
    Broadcast(*s, proto::Encode(out));
    Broadcast(*s, proto::Encode(proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers,
                                                     s->open, s->visible}));
  }
  // Copied because CloseIfEmpty may destroy the session. The lobby is told afterwards, so a closed
  // session is no longer in the list.
  const std::string region = s->region, lobby = s->lobby, version = s->appVersion;
  CloseIfEmpty(*s);
  LobbyChanged(region, lobby, version);
}

void RelayService::CloseIfEmpty(Session& s) {
  if (!s.members.empty()) return;
  Region* r = FindRegion(s.region);
  if (!r) return;
  ++stats_.sessionsClosed;
  Log("Session closed: " + s.name + " in " + s.region);
  r->sessions.erase(s.name);  // destroys s
}

}  // namespace net
