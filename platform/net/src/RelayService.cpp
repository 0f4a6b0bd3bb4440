/*
 * Relays messages between the players of a session and keeps enough state to check them and to
 * bring late joiners up to date. Pump drives everything: it polls the transport, dispatches each
 * event, then sends the held ping replies that are due. A connection gets a Peer, which may sit in
 * a lobby and later point to a Session owned by its region. Handlers check the sender's rights and
 * the message's shape before changing the session, then tell the members concerned. Session
 * changes also refresh the lists of peers waiting in the matching lobby.
 */
#include "net/RelayService.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>

namespace net {
namespace {

using Digest = std::array<unsigned char, 32>;

Digest Sha256(std::string_view text) {
  Digest d{};
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), d.data(), &len, EVP_sha256(), nullptr);
  return d;
}

// Takes the same time wherever the digests differ, so timing reveals nothing about how much
// matched.
bool SameDigest(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

constexpr std::uint32_t kMaxPayloadWords = 4096;
constexpr std::int32_t kMaxSceneIndex = 1024;
constexpr size_t kMaxObjectsPerSession = 4096;
constexpr std::ptrdiff_t kMaxHeldReplies = 32;  // per connection, waiting for a region's latency

// Strings are the only values measured here; for the others just the key and the number of entries
// are bounded.
bool ValidProperties(const SessionProperties& props) {
  if (props.size() > limits::kMaxProperties) return false;
  for (const auto& [key, value] : props) {
    if (key.empty() || key.size() > limits::kMaxPropertyKeyBytes) return false;
    if (value.IsString() && std::get<std::string>(value.PropertyValue()).size() > limits::kMaxPropertyTextBytes)
      return false;
  }
  return true;
}

}  // namespace

RelayService::RelayService(ServerTransport& transport, ServiceConfig config)
    : transport_(transport), config_(std::move(config)) {
  // Keeps regions_ from being empty, which the later uses of regions_.front() depend on.
  if (config_.regions.empty()) config_.regions.push_back("eu");
  for (const auto& code : config_.regions) regions_.push_back(Region{code, {}});
}

RelayService::~RelayService() = default;

void RelayService::Pump() {
  events_.clear();
  transport_.Poll(events_);
  for (auto& e : events_) {
    switch (e.kind) {
      case TransportEvent::Kind::Connected: OnConnected(e.connection); break;
      case TransportEvent::Kind::Received: OnMessage(e.connection, e.data); break;
      case TransportEvent::Kind::Disconnected: OnDisconnected(e.connection); break;
    }
  }
  Update();
}

// Sends the replies that are due and keeps the rest in their order. It runs only from Pump, so a
// reply can leave later than its due time but not earlier.
void RelayService::Update() {
  if (delayed_.empty()) return;
  const double now = transport_.Now();
  std::vector<Delayed> later;
  for (auto& d : delayed_) {
    if (d.due <= now) Send(d.to, d.message);
    else later.push_back(std::move(d));
  }
  delayed_ = std::move(later);
}

void RelayService::SendFromRegion(ConnectionId c, const std::string& region, Bytes m) {
  auto it = config_.regionLatencyMs.find(region);
  // A region without a positive latency answers at once and never enters the queue.
  if (it == config_.regionLatencyMs.end() || it->second <= 0) return Send(c, m);
  // A flood of pings must not grow the queue without bound.
  if (std::count_if(delayed_.begin(), delayed_.end(), [c](const Delayed& d) { return d.to == c; }) >= kMaxHeldReplies)
    return Refused();
  // The latency is in milliseconds and the clock in seconds: 80 ms makes the reply due 0.08 s from
  // now.
  delayed_.push_back({transport_.Now() + it->second / 1000.0, c, std::move(m)});
}

void RelayService::OnConnected(ConnectionId c) { peers_[c] = Peer{}; }

void RelayService::OnDisconnected(ConnectionId c) {
  auto it = peers_.find(c);
  if (it == peers_.end()) return;
  // Leave works on the Peer, so the entry can be erased only afterwards.
  Leave(c, it->second);
  peers_.erase(it);
  // Replies still held for this connection go with it, which also frees its share of the queue.
  std::erase_if(delayed_, [c](const Delayed& d) { return d.to == c; });
}

void RelayService::Send(ConnectionId c, const Bytes& m) {
  ++stats_.sent;
  stats_.bytesSent += m.size();
  transport_.Send(c, m);
}

void RelayService::Broadcast(Session& s, const Bytes& m, std::int32_t except) {
  for (const auto& [player, conn] : s.members)
    if (player != except) Send(conn, m);
}

RelayService::Region* RelayService::FindRegion(const std::string& code) {
  for (auto& r : regions_)
    if (r.code == code) return &r;
  return nullptr;
}

// The pointer is borrowed from the region's map and dies with the session, which closes when its
// last member leaves.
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

std::vector<std::int32_t> RelayService::Members(const std::string& region, const std::string& session) const {
  std::vector<std::int32_t> out;
  if (const Session* s = FindSession(region, session))
    for (const auto& [player, conn] : s->members) out.push_back(player);
  return out;
}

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

std::int32_t RelayService::Tick(const Session& s) const {
  // Ticks are derived from elapsed time and start at 1: at a rate of 60, half a second after
  // creation gives 30 + 1 = 31.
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

void RelayService::OnMessage(ConnectionId c, std::span<const std::byte> message) {
  ++stats_.received;
  stats_.bytesReceived += message.size();
  auto pit = peers_.find(c);
  const auto type = proto::TypeOf(message);
  // A message from a connection without a Peer is counted as malformed too, so every handler below
  // can rely on p.
  if (pit == peers_.end() || !type || message.size() > limits::kMaxMessageBytes) return Malformed();
  Peer& p = pit->second;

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
      // Ping is answered with the latency of the peer's own region, RegionPing with that of the
      // region it names. This lets a client compare regions without joining one.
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
      if (decoded(m)) HandleSpawn(p, m);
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
  if (m.version != proto::kVersion) return refuse(ShutdownReason::IncompatibleVersion);
  if (m.lobby.size() > limits::kMaxNameBytes || m.appVersion.size() > limits::kMaxNameBytes)
    return refuse(ShutdownReason::InvalidArguments);
  // Only a session blocks this. A peer already in a lobby may join another, and the new one
  // replaces it.
  if (p.session) return refuse(ShutdownReason::AlreadyRunning);
  const std::string region = m.region.empty() ? regions_.front().code : m.region;
  if (!FindRegion(region)) return refuse(ShutdownReason::InvalidRegion);
  p.inLobby = true;
  p.region = region;
  p.lobby = m.lobby;
  p.appVersion = m.appVersion;
  out.reason = static_cast<std::uint32_t>(ShutdownReason::Ok);
  out.region = region;
  out.lobby = m.lobby;
  Send(c, out);
  // The first list follows the confirmation; later ones come from LobbyChanged.
  SendLobbyList(c, p);
}

// Sends the complete list, not a difference. Only visible sessions with the same lobby and app
// version appear, and an unknown region gives an empty list.
void RelayService::SendLobbyList(ConnectionId c, const Peer& p) {
  proto::SessionList list;
  if (Region* r = FindRegion(p.region))
    for (const auto& [name, s] : r->sessions)
      if (s->visible && s->lobby == p.lobby && s->appVersion == p.appVersion) list.sessions.push_back(Entry(*s));
  Send(c, list);
}

void RelayService::LobbyChanged(const std::string& region, const std::string& lobby, const std::string& appVersion) {
  for (const auto& [conn, peer] : peers_)
    if (peer.inLobby && peer.region == region && peer.lobby == lobby && peer.appVersion == appVersion)
      SendLobbyList(conn, peer);
}

// Joins a session or creates one, depending on the match mode and on whether the name exists in
// the region. All refusals come before the first change, so a refused peer keeps its lobby and can
// try again.
void RelayService::HandleStart(ConnectionId c, Peer& p, proto::StartSession& m) {
  auto refuse = [&](ShutdownReason r) { Send(c, Refusal(r)); };
  if (m.version != proto::kVersion) return refuse(ShutdownReason::IncompatibleVersion);
  if (p.session) return refuse(ShutdownReason::AlreadyRunning);
  // open and visible have three states: 0 is no, 1 is yes and 2 is unspecified. A missing name is
  // allowed, but an empty one is not.
  if (m.appVersion.size() > limits::kMaxNameBytes || m.lobby.size() > limits::kMaxNameBytes ||
      (m.name && (m.name->empty() || m.name->size() > limits::kMaxNameBytes)) || m.maxPlayers < 0 ||
      m.maxPlayers > limits::kMaxPlayers || !ValidProperties(m.properties) || m.open > 2 || m.visible > 2 ||
      (m.credential && m.credential->size() > limits::kMaxCredentialBytes) ||
      m.matchMode > static_cast<std::uint8_t>(MatchMode::CreateOnly))
    return refuse(ShutdownReason::InvalidArguments);
  const auto mode = static_cast<MatchMode>(m.matchMode);
  // The region named in the message wins, then the one the peer used before, then the first
  // configured one.
  std::string regionCode = !m.region.empty() ? m.region : !p.region.empty() ? p.region : regions_.front().code;
  Region* region = FindRegion(regionCode);
  if (!region) return refuse(ShutdownReason::InvalidRegion);
  // A start without a lobby of its own stays in the lobby the peer is in.
  const std::string lobby = !m.lobby.empty() ? m.lobby : p.inLobby ? p.lobby : std::string();

  Session* s = nullptr;
  bool created = false;
  if (m.name) {
    auto it = region->sessions.find(*m.name);
    if (it != region->sessions.end()) s = it->second.get();
  }
  // Without a name s stays null, so CreateOnly passes and JoinOnly is refused.
  if (s && mode == MatchMode::CreateOnly) return refuse(ShutdownReason::SessionNameTaken);
  if (!s && mode == MatchMode::JoinOnly) return refuse(ShutdownReason::GameNotFound);
  if (s) {
    if (s->appVersion != m.appVersion) return refuse(ShutdownReason::IncompatibleVersion);
    if (!s->open) return refuse(ShutdownReason::GameClosed);
    // Player ids are not reused within a session. Once they run out it counts as full, even with
    // seats free.
    if (static_cast<int>(s->members.size()) >= s->maxPlayers || s->nextPlayer > proto::kMaxPlayerId)
      return refuse(ShutdownReason::GameIsFull);
    if (s->credential && (!m.credential || !SameDigest(*s->credential, Sha256(*m.credential))))
      return refuse(ShutdownReason::InvalidCredentials);
  } else {
    auto fresh = std::make_unique<Session>();
    // An unnamed session gets a generated name: in region "eu" with seed 7, the first is
    // "~eu-7-1".
    fresh->name = m.name ? *m.name : "~" + regionCode + "-" + std::to_string(config_.seed) + "-" + std::to_string(++unlisted_);
    fresh->region = regionCode;
    fresh->lobby = lobby;
    fresh->appVersion = m.appVersion;
    fresh->maxPlayers = m.maxPlayers > 0 ? m.maxPlayers : config_.defaultMaxPlayers;
    fresh->open = m.open == 2 ? true : m.open == 1;
    // An unnamed session starts hidden whatever the message asks for; its master can show it later
    // through HandleFlags.
    fresh->visible = !m.name ? false : m.visible == 2 ? true : m.visible == 1;
    fresh->properties = m.properties;
    // Only the digest is stored, and a joiner's credential is hashed the same way for comparison.
    if (m.credential) fresh->credential = Sha256(*m.credential);
    fresh->created = transport_.Now();
    // The raw pointer is taken before ownership moves into the map, and it stays valid because the
    // Session itself doesn't move.
    s = fresh.get();
    region->sessions[s->name] = std::move(fresh);
    created = true;
    ++stats_.sessionsOpened;
    if (config_.log)
      config_.log("Session opened: " + s->name + " in " + s->region + " (max " + std::to_string(s->maxPlayers) + ")");
  }

  const std::int32_t player = s->nextPlayer++;
  s->members[player] = c;
  if (created) s->master = player;
  // Cleared before LobbyChanged below, so the starter no longer gets lobby lists.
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
  // The result goes first, so the newcomer knows its player id and the scene before any object
  // arrives.
  Send(c, res);
  // Objects are replayed in the order they were spawned. HandleState writes into o.spawn.words, so
  // the newcomer gets the current state, not the initial one.
  for (std::uint32_t id : s->order) {
    const Object& o = s->objects.at(id);
    Send(c, proto::SpawnRelay{o.spawn, o.stateAuthority});
  }
  // The newcomer is left out because its own id is already in res.players.
  Broadcast(*s, proto::Encode(proto::PlayerJoined{player}), player);
  Broadcast(*s, proto::Encode(proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers, s->open, s->visible}), player);
  LobbyChanged(s->region, s->lobby, s->appVersion);
}

void RelayService::HandleFlags(Peer& p, const proto::SetSessionFlags& m) {
  Session* s = p.session;
  // Only the master may change the flags. A value of 2 leaves that flag as it is.
  if (!s || p.player != s->master || m.open > 2 || m.visible > 2) return Refused();
  if (m.open != 2) s->open = m.open == 1;
  if (m.visible != 2) s->visible = m.visible == 1;
  Broadcast(*s, proto::Encode(proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers, s->open, s->visible}));
  LobbyChanged(s->region, s->lobby, s->appVersion);
}

void RelayService::HandleSpawn(Peer& p, proto::Spawn& m) {
  Session* s = p.session;
  if (!s) return Refused();
  // The upper bits of an object id must be the sender's player id and the counter must not be
  // zero. Players can therefore choose ids on their own without colliding.
  const bool idOk = (m.id >> proto::kObjectIdPlayerShift) == static_cast<std::uint32_t>(p.player) &&
                    (m.id & proto::kObjectIdCounterMask) != 0;
  if (!idOk || s->objects.count(m.id) || s->objects.size() >= kMaxObjectsPerSession) return Refused();
  if (m.templateName.empty() || m.templateName.size() > limits::kMaxNameBytes ||
      m.behaviours.size() > limits::kMaxBehaviours || m.flags > 7 || m.inputAuthority < 0)
    return Malformed();
  // Built aside and stored only after every check has passed, so a malformed spawn leaves nothing
  // in the session.
  Object o;
  std::uint64_t total = 0;
  for (const auto& b : m.behaviours) {
    if (b.rpcs.size() > limits::kMaxRpcsPerBehaviour || !ValidateChecks(b.checks, b.words)) return Malformed();
    for (const auto& r : b.rpcs)
      if (r.sources > proto::kStateAuthoritySource || r.targets > proto::kStateAuthorityTarget ||
          r.payloadWords > kMaxPayloadWords || !ValidateChecks(r.checks, r.payloadWords))
        return Malformed();
    // The behaviours' words lie end to end in one array, and base records where each begins. With
    // behaviours of 3 and 5 words the bases are 0 and 3.
    o.base.push_back(static_cast<std::uint32_t>(total));
    for (StateCheck c : b.checks) {
      // Checks arrive relative to their behaviour and are shifted to the whole object: offset 1 in
      // a behaviour that starts at 3 becomes 4.
      c.offset += static_cast<std::uint32_t>(total);
      o.checks.push_back(std::move(c));
    }
    total += b.words;
    if (total > limits::kMaxObjectWords) return Malformed();
  }
  // The word count must match exactly, since the shifted checks index into this array.
  if (m.words.size() != total || !ValidateState(m.words, o.checks)) return Malformed();
  o.stateAuthority = p.player;
  o.spawn = std::move(m);
  // The id is read before o is moved into the map; m was already moved from above.
  const std::uint32_t id = o.spawn.id;
  auto& stored = s->objects[id] = std::move(o);
  s->order.push_back(id);
  Broadcast(*s, proto::Encode(proto::SpawnRelay{stored.spawn, stored.stateAuthority}), p.player);
}

void RelayService::HandleDespawn(Peer& p, const proto::Despawn& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.id);
  if (it == s->objects.end() || it->second.stateAuthority != p.player) return Refused();
  s->objects.erase(it);
  // order must list exactly the ids in objects, because HandleStart and Leave look up each entry
  // with at().
  std::erase(s->order, m.id);
  Broadcast(*s, proto::Encode(proto::DespawnRelay{m.id}), p.player);
}

void RelayService::HandleState(Peer& p, proto::State& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.id);
  if (it == s->objects.end() || it->second.stateAuthority != p.player) return Refused();
  Object& o = it->second;
  // Runs are applied to a copy. If any run or the final check fails, the stored state remains
  // whole and nothing is relayed.
  std::vector<std::uint32_t> next = o.spawn.words;
  for (const auto& run : m.runs) {
    // The sum is made in 64 bits: offset 4294967295 plus 2 words is 4294967297, while in 32 bits
    // it would wrap to 1 and pass.
    if (static_cast<std::uint64_t>(run.offset) + run.words.size() > next.size()) return Malformed();
    std::copy(run.words.begin(), run.words.end(), next.begin() + run.offset);
  }
  // The whole object is checked after all runs are in, not run by run.
  if (!ValidateState(next, o.checks)) return Malformed();
  o.spawn.words = std::move(next);
  Broadcast(*s, proto::Encode(proto::StateRelay{m.id, std::move(m.runs)}), p.player);
}

void RelayService::HandleCall(Peer& p, proto::Call& m) {
  Session* s = p.session;
  if (!s) return Refused();
  auto it = s->objects.find(m.header.object);
  if (it == s->objects.end()) return Refused();  // may have been despawned in flight
  const Object& o = it->second;
  if (m.header.behaviour >= o.spawn.behaviours.size()) return Malformed();
  const auto& rpcs = o.spawn.behaviours[m.header.behaviour].rpcs;
  // Keys count from 1 and 0 is invalid, so key 1 selects rpcs[0].
  if (m.header.key == 0 || m.header.key > rpcs.size()) return Malformed();
  const proto::RpcLayout& call = rpcs[m.header.key - 1u];
  // The payload must have the exact size and value checks declared when the object was spawned.
  if (m.payload.size() != call.payloadWords || !ValidateState(m.payload, call.checks)) return Malformed();
  if (call.sources == proto::kStateAuthoritySource && p.player != o.stateAuthority) return Refused();
  if (!CallerWordsMatch(m.payload, call.checks, p.player)) return Refused();  // names another player
  proto::CallRelay out{p.player, m.header, std::move(m.payload)};
  // A call for the state authority goes to that one member. It is refused if the caller holds the
  // authority itself or the holder has left.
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
  // Asking for authority one already holds changes nothing and gets no answer.
  if (o.stateAuthority == p.player) return;
  const bool authorityGone = !s->members.count(o.stateAuthority);
  const bool masterOnly = (o.spawn.flags & proto::kMasterObject) && p.player != s->master;
  // A master object goes only to the master. Beyond that, the object must allow overrides or its
  // holder must have left the session.
  if (masterOnly || (!(o.spawn.flags & proto::kAllowAuthorityOverride) && !authorityGone)) return Refused();
  o.stateAuthority = p.player;
  // The current words travel along, so the new authority continues from the last relayed state.
  Broadcast(*s, proto::Encode(proto::AuthorityChanged{{m.id, p.player, o.spawn.words, o.spawn.inputAuthority}}));
}

void RelayService::HandleLoadScene(Peer& p, const proto::LoadScene& m) {
  Session* s = p.session;
  if (!s || p.player != s->master) return Refused();
  if (m.buildIndex < 0 || m.buildIndex > kMaxSceneIndex) return Malformed();
  // Kept for late joiners, who receive it in their StartResult.
  s->sceneIndex = m.buildIndex;
  Broadcast(*s, proto::Encode(proto::LoadSceneRelay{m.buildIndex}), p.player);
}

// Takes the player out of its session, hands on or removes its objects and tells the remaining
// members in one PlayerLeft message. Without a session only the lobby flag is cleared.
void RelayService::Leave(ConnectionId, Peer& p) {
  p.inLobby = false;
  Session* s = p.session;
  if (!s) return;
  const std::int32_t leaver = p.player;
  // The leaver goes first, so it can't be chosen as master or be sent the broadcasts below.
  s->members.erase(leaver);
  p.session = nullptr;
  p.player = 0;

  proto::PlayerLeft out;
  out.player = leaver;
  const bool masterLeft = s->master == leaver;
  // If players 3 and 5 remain after master 2 leaves, 3 takes over. 0 means that nobody is left.
  if (masterLeft) s->master = s->members.empty() ? 0 : s->members.begin()->first;  // lowest remaining id
  out.master = s->master;
  // The iterator advances by hand because erasing from order already yields the next position.
  for (auto oit = s->order.begin(); oit != s->order.end();) {
    Object& o = s->objects.at(*oit);
    const bool followsMaster = (o.spawn.flags & proto::kMasterObject) && masterLeft;
    // Removal comes before any handover, so an object with this flag is not passed to the new
    // master.
    if (o.stateAuthority == leaver && (o.spawn.flags & proto::kDestroyWhenAuthorityLeaves)) {
      out.despawned.push_back(*oit);
      s->objects.erase(*oit);
      oit = s->order.erase(oit);
      continue;
    }
    bool moved = false;
    // Objects the leaver held go to the master. Master objects follow a change of master even when
    // another player held them.
    if ((o.stateAuthority == leaver || followsMaster) && s->master != 0 && o.stateAuthority != s->master) {
      o.stateAuthority = s->master;
      moved = true;
    }
    // Whoever now holds the object publishes its inputs too (an AI car of a master who left).
    if (o.spawn.inputAuthority == leaver && s->master != 0) {
      // Runs after the state authority is settled, so the inputs go to the new holder.
      o.spawn.inputAuthority = o.stateAuthority;
      moved = true;
    }
    if (moved) out.moved.push_back({*oit, o.stateAuthority, o.spawn.words, o.spawn.inputAuthority});
    ++oit;
  }
  if (!s->members.empty()) {
    Broadcast(*s, proto::Encode(out));
    Broadcast(*s, proto::Encode(proto::SessionUpdate{static_cast<std::int32_t>(s->members.size()), s->maxPlayers, s->open, s->visible}));
  }
  // Copied because CloseIfEmpty may destroy the session, while the lobby must be told after it has
  // gone from the list.
  const std::string region = s->region, lobby = s->lobby, version = s->appVersion;
  CloseIfEmpty(*s);
  LobbyChanged(region, lobby, version);
}

void RelayService::CloseIfEmpty(Session& s) {
  if (!s.members.empty()) return;
  Region* r = FindRegion(s.region);
  if (!r) return;
  ++stats_.sessionsClosed;
  if (config_.log) config_.log("Session closed: " + s.name + " in " + s.region);
  // Callers must not touch the session after this. No Peer points to it any more, since Leave
  // clears p.session first.
  r->sessions.erase(s.name);  // destroys s
}

}  // namespace net
