/*
 * Turns typed messages into bytes and back, one struct per message. A struct's io() lists its
 * fields once; Encode runs that list with a Writer and Decode runs it with a Reader, so both
 * directions share one field order. Encode puts the kType byte first. Decode compares it, then
 * accepts the message only if the reader has not failed and stands exactly at the end. Nested
 * records such as SessionEntry and AuthorityMove have an io() but no kType, as they travel inside
 * messages. Reordering the calls in an io() changes the bytes, so both ends have to change
 * together.
 */
#pragma once
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/Session.h"
#include "net/StateLayout.h"
#include "net/Wire.h"

// Messages between peers and the relay service. Every message is one type byte followed
// by its fields, little-endian; a message must be consumed exactly or it is malformed.
namespace net::proto {

constexpr std::uint16_t kVersion = 1;

// An object id is its spawning player's id above a per-player counter, so a peer can only
// make ids of its own.
constexpr std::uint32_t kObjectIdPlayerShift = 20;
// The low 20 bits, 0xFFFFF. Player 3's object with counter 5 has the id (3 << 20) | 5 = 3145733,
// and masking it gives 5 back.
constexpr std::uint32_t kObjectIdCounterMask = (1u << kObjectIdPlayerShift) - 1;
// The 12 bits above the counter hold player ids up to 4095; a larger one would lose its top bits
// inside an object id.
constexpr std::int32_t kMaxPlayerId = (1 << (32 - kObjectIdPlayerShift)) - 1;

// The values are the bytes sent, so renumbering one breaks every peer that still uses the old
// number. No type is 0, which is what reading an empty message yields, so such a message matches
// none of them in Decode.
enum class Msg : std::uint8_t {
  // peer -> service
  RegionsRequest = 1,
  Ping = 2,
  JoinLobby = 3,
  StartSession = 4,
  SetSessionFlags = 5,
  Spawn = 6,
  Despawn = 7,
  State = 8,
  Call = 9,
  RequestAuthority = 10,
  LoadScene = 11,
  RegionPing = 12,
  // service -> peer
  Regions = 64,
  Pong = 65,
  LobbyJoined = 66,
  SessionList = 67,
  StartResult = 68,
  PlayerJoined = 69,
  PlayerLeft = 70,
  SessionUpdate = 71,
  SpawnRelay = 72,
  DespawnRelay = 73,
  StateRelay = 74,
  CallRelay = 75,
  AuthorityChanged = 76,
  LoadSceneRelay = 77,
};

// The remote-call header: object id (32 bits), behaviour index (16), key (16).
struct RpcHeader {
  std::uint32_t object = 0;
  std::uint16_t behaviour = 0;
  std::uint16_t key = 0;
  bool operator==(const RpcHeader&) const = default;
};
// 4 + 2 + 2 bytes. In a Call the header follows the type byte, so the payload starts at byte 9; in
// a CallRelay the four bytes of the source come first and it starts at byte 13.
constexpr size_t kRpcHeaderBytes = 8;
void WriteRpcHeader(ByteWriter& w, const RpcHeader& h);
RpcHeader ReadRpcHeader(ByteReader& r);

// Who may send a call and who runs it (the values of RpcSources and RpcTargets).
constexpr std::uint8_t kAnySource = 0, kStateAuthoritySource = 1;
constexpr std::uint8_t kAllTargets = 0, kStateAuthorityTarget = 1;

// What a behaviour declares for one of its calls: who may send it, who runs it, and the size and
// checks its payload is held against.
struct RpcLayout {
  std::uint8_t sources = kAnySource;
  std::uint8_t targets = kAllTargets;
  std::uint32_t payloadWords = 0;
  std::vector<StateCheck> checks;
  bool operator==(const RpcLayout&) const = default;
  template <class S>
  void io(S& s) {
    s(sources), s(targets), s(payloadWords), s(checks);
  }
};

struct BehaviourLayout {
  std::uint32_t words = 0;
  // An object's words are its behaviours' blocks back to back, so an offset here becomes an object
  // offset by adding the sizes of the behaviours before it: after a 4-word behaviour, offset 1 is
  // object word 5.
  std::vector<StateCheck> checks;  // offsets within the behaviour
  // Key 2 is rpcs[1]; key 0 names no call.
  std::vector<RpcLayout> rpcs;     // index = key - 1
  bool operator==(const BehaviourLayout&) const = default;
  template <class S>
  void io(S& s) {
    s(words), s(checks), s(rpcs);
  }
};

// Consecutive words that replace those from `offset` on: offset 5 with three words covers words 5,
// 6 and 7.
struct WordRun {
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> words;
  bool operator==(const WordRun&) const = default;
  template <class S>
  void io(S& s) {
    s(offset), s(words);
  }
};

struct SessionEntry {
  std::string name;
  std::string region;
  std::int32_t playerCount = 0;
  std::int32_t maxPlayers = 0;
  bool open = false;
  bool visible = false;
  SessionProperties properties;
  bool operator==(const SessionEntry&) const = default;
  template <class S>
  void io(S& s) {
    s(name), s(region), s(playerCount), s(maxPlayers), s(open), s(visible), s(properties);
  }
};

// One bit each, so they combine with |: kMasterObject with kAllowAuthorityOverride is 1 | 4 = 5.
enum ObjectFlags : std::uint8_t { kMasterObject = 1, kDestroyWhenAuthorityLeaves = 2, kAllowAuthorityOverride = 4 };

struct RegionsRequest {
  static constexpr Msg kType = Msg::RegionsRequest;
  template <class S>
  void io(S&) {}
};
struct Ping {
  static constexpr Msg kType = Msg::Ping;
  std::uint32_t token = 0;
  template <class S>
  void io(S& s) {
    s(token);
  }
};
// A ping to one region; its pong carries the region's added latency.
struct RegionPing {
  static constexpr Msg kType = Msg::RegionPing;
  std::uint32_t token = 0;
  std::string region;
  template <class S>
  void io(S& s) {
    s(token), s(region);
  }
};
struct Pong {
  static constexpr Msg kType = Msg::Pong;
  std::uint32_t token = 0;
  template <class S>
  void io(S& s) {
    s(token);
  }
};
struct Regions {
  static constexpr Msg kType = Msg::Regions;
  std::vector<std::string> codes;
  template <class S>
  void io(S& s) {
    s(codes);
  }
};
struct JoinLobby {
  static constexpr Msg kType = Msg::JoinLobby;
  // The sender's own version by default; decoding overwrites it with the number received, which
  // can then be compared with kVersion.
  std::uint16_t version = kVersion;
  std::string appVersion;
  std::string region;  // empty: the first region
  std::string lobby;
  template <class S>
  void io(S& s) {
    s(version), s(appVersion), s(region), s(lobby);
  }
};
struct LobbyJoined {
  static constexpr Msg kType = Msg::LobbyJoined;
  std::uint32_t reason = 0;  // ShutdownReason
  std::string region;
  std::string lobby;
  template <class S>
  void io(S& s) {
    s(reason), s(region), s(lobby);
  }
};
struct SessionList {
  static constexpr Msg kType = Msg::SessionList;
  std::vector<SessionEntry> sessions;
  template <class S>
  void io(S& s) {
    s(sessions);
  }
};
struct StartSession {
  static constexpr Msg kType = Msg::StartSession;
  std::uint16_t version = kVersion;
  std::string appVersion;
  std::string region;
  std::string lobby;
  // No name and an empty name stay distinct: none is a single 0 byte, an empty name is a 1 byte
  // followed by an empty string.
  std::optional<std::string> name;
  std::int32_t maxPlayers = 0;  // 0: the service's default
  SessionProperties properties;
  std::uint8_t open = 2;  // 0, 1, or 2 for the default
  std::uint8_t visible = 2;
  std::optional<std::string> credential;
  // The Reader hands on whatever byte came, for this field as for `open` and `visible`, so
  // decoding alone does not put them in range.
  std::uint8_t matchMode = 0;  // MatchMode
  template <class S>
  void io(S& s) {
    s(version), s(appVersion), s(region), s(lobby), s(name), s(maxPlayers), s(properties), s(open), s(visible),
        s(credential), s(matchMode);
  }
};
struct StartResult {
  static constexpr Msg kType = Msg::StartResult;
  std::uint32_t reason = 0;
  SessionEntry session;
  std::string lobby;
  std::int32_t localPlayer = 0;
  std::int32_t master = 0;
  std::int32_t tick = 0;
  std::uint16_t tickRate = 60;
  std::vector<std::int32_t> players;
  // Signed fields travel as their 32-bit pattern, so -1 goes out as four FF bytes and comes back
  // as -1.
  std::int32_t sceneIndex = -1;
  template <class S>
  void io(S& s) {
    s(reason), s(session), s(lobby), s(localPlayer), s(master), s(tick), s(tickRate), s(players), s(sceneIndex);
  }
};
struct SetSessionFlags {
  static constexpr Msg kType = Msg::SetSessionFlags;
  // With both defaulting to 2, one flag can change alone: open = 0 and visible = 2 closes the
  // session and leaves its visibility as it was.
  std::uint8_t open = 2;  // 2: unchanged
  std::uint8_t visible = 2;
  template <class S>
  void io(S& s) {
    s(open), s(visible);
  }
};
struct SessionUpdate {
  static constexpr Msg kType = Msg::SessionUpdate;
  std::int32_t playerCount = 0;
  std::int32_t maxPlayers = 0;
  bool open = false;
  bool visible = false;
  template <class S>
  void io(S& s) {
    s(playerCount), s(maxPlayers), s(open), s(visible);
  }
};
struct PlayerJoined {
  static constexpr Msg kType = Msg::PlayerJoined;
  std::int32_t player = 0;
  template <class S>
  void io(S& s) {
    s(player);
  }
};
// An object's state authority (and input authority) after a move, with its state then.
struct AuthorityMove {
  std::uint32_t object = 0;
  std::int32_t authority = 0;
  // Written with a count, because inputAuthority follows it and a PlayerLeft can hold several
  // moves in a row.
  std::vector<std::uint32_t> words;
  std::int32_t inputAuthority = 0;
  bool operator==(const AuthorityMove&) const = default;
  template <class S>
  void io(S& s) {
    s(object), s(authority), s(words), s(inputAuthority);
  }
};
// Puts the outcome of a departure in one message: the master, the objects whose authority moved,
// with their words, and the ids of the despawned ones.
struct PlayerLeft {
  static constexpr Msg kType = Msg::PlayerLeft;
  std::int32_t player = 0;
  std::int32_t master = 0;
  std::vector<AuthorityMove> moved;
  std::vector<std::uint32_t> despawned;
  template <class S>
  void io(S& s) {
    s(player), s(master), s(moved), s(despawned);
  }
};
struct Spawn {
  static constexpr Msg kType = Msg::Spawn;
  std::uint32_t id = 0;
  std::string templateName;
  float position[3] = {0, 0, 0};
  float rotation[4] = {0, 0, 0, 1};
  std::int32_t inputAuthority = 0;
  std::uint8_t flags = kAllowAuthorityOverride;
  std::vector<BehaviourLayout> behaviours;
  std::vector<std::uint32_t> words;
  template <class S>
  void io(S& s) {
    s(id), s(templateName);
    // The array sizes are fixed, so no counts are written and the seven floats take 28 bytes.
    for (float& f : position) s(f);
    for (float& f : rotation) s(f);
    s(inputAuthority), s(flags), s(behaviours), s(words);
  }
};
struct SpawnRelay {
  static constexpr Msg kType = Msg::SpawnRelay;
  Spawn spawn;
  std::int32_t stateAuthority = 0;
  // The relayed object messages offer their object's id under this one name, whichever field holds
  // it.
  std::uint32_t objectId() const { return spawn.id; }
  template <class S>
  void io(S& s) {
    // Calls io() directly, which writes the spawn's fields without its type byte; the body is that
    // of a Spawn with four bytes of authority after it.
    spawn.io(s), s(stateAuthority);
  }
};
struct Despawn {
  static constexpr Msg kType = Msg::Despawn;
  std::uint32_t id = 0;
  template <class S>
  void io(S& s) {
    s(id);
  }
};
struct DespawnRelay {
  static constexpr Msg kType = Msg::DespawnRelay;
  std::uint32_t id = 0;
  std::uint32_t objectId() const { return id; }
  template <class S>
  void io(S& s) {
    s(id);
  }
};
// State changes travel every tick, so their header is small: the object id as its player
// and counter parts, the run count, and each run's offset and length, all variable-length.
struct State {
  static constexpr Msg kType = Msg::State;
  std::uint32_t id = 0;
  std::vector<WordRun> runs;
  template <class S>
  void io(S& s) {
    s.CompactId(id), s.CompactRuns(runs);
  }
};
// The body is laid out as in State, so for the same id and runs only the type byte differs, 74
// instead of 8.
struct StateRelay {
  static constexpr Msg kType = Msg::StateRelay;
  std::uint32_t id = 0;
  std::vector<WordRun> runs;
  std::uint32_t objectId() const { return id; }
  template <class S>
  void io(S& s) {
    s.CompactId(id), s.CompactRuns(runs);
  }
};
struct Call {
  static constexpr Msg kType = Msg::Call;
  RpcHeader header;
  std::vector<std::uint32_t> payload;  // the rest of the message, as words
  template <class S>
  void io(S& s) {
    // Rest has to come last: the payload carries no count and ends where the message ends, so a
    // field after it could not be told apart.
    s(header), s.Rest(payload);
  }
};
struct CallRelay {
  static constexpr Msg kType = Msg::CallRelay;
  std::int32_t source = 0;
  RpcHeader header;
  std::vector<std::uint32_t> payload;
  std::uint32_t objectId() const { return header.object; }
  template <class S>
  void io(S& s) {
    s(source), s(header), s.Rest(payload);
  }
};
struct RequestAuthority {
  static constexpr Msg kType = Msg::RequestAuthority;
  std::uint32_t id = 0;
  template <class S>
  void io(S& s) {
    s(id);
  }
};
struct AuthorityChanged {
  static constexpr Msg kType = Msg::AuthorityChanged;
  AuthorityMove move;
  std::uint32_t objectId() const { return move.object; }
  template <class S>
  void io(S& s) {
    move.io(s);
  }
};
struct LoadScene {
  static constexpr Msg kType = Msg::LoadScene;
  std::int32_t buildIndex = 0;
  template <class S>
  void io(S& s) {
    s(buildIndex);
  }
};
struct LoadSceneRelay {
  static constexpr Msg kType = Msg::LoadSceneRelay;
  std::int32_t buildIndex = 0;
  template <class S>
  void io(S& s) {
    s(buildIndex);
  }
};

// Field writer and reader driven by each message's io().
class Writer {
 public:
  explicit Writer(ByteWriter& w) : w_(w) {}
  void operator()(const std::uint8_t& v) { w_.U8(v); }
  void operator()(const bool& v) { w_.U8(v ? 1 : 0); }
  void operator()(const std::uint16_t& v) { w_.U16(v); }
  void operator()(const std::uint32_t& v) { w_.U32(v); }
  void operator()(const std::int32_t& v) { w_.U32(static_cast<std::uint32_t>(v)); }
  // Sends the bits unchanged, so -0 and NaN keep their pattern; 1.0f goes out as 00 00 80 3F.
  void operator()(const float& v) { w_.U32(std::bit_cast<std::uint32_t>(v)); }
  void operator()(const std::string& v);
  void operator()(const RpcHeader& h) { WriteRpcHeader(w_, h); }
  void operator()(const SessionProperties& p);
  void operator()(const StateCheck& c);
  // Preferred over the vector template below as a non-template match; the bytes are the same, a
  // count and then four bytes a word.
  void operator()(const std::vector<std::uint32_t>& v) {
    w_.U32(static_cast<std::uint32_t>(v.size()));
    w_.Words(v);
  }
  template <class T>
  void operator()(const std::optional<T>& v) {
    w_.U8(v ? 1 : 0);
    if (v) (*this)(*v);
  }
  template <class T>
  void operator()(const std::vector<T>& v) {
    w_.U32(static_cast<std::uint32_t>(v.size()));
    for (const T& e : v) (*this)(e);
  }
  template <class T>
  requires requires(T t, Writer& s) { t.io(s); }
  // io() is not const because the Reader fills fields through it. Dropping const relies on io()
  // merely handing its fields on, as the Writer's overloads take them by const reference.
  void operator()(const T& v) { const_cast<T&>(v).io(*this); }
  void Rest(const std::vector<std::uint32_t>& v) { w_.Words(v); }
  void CompactId(const std::uint32_t& id) {
    // Two small numbers instead of four fixed bytes: id 3145733 is player 3, counter 5, and goes
    // out as 03 05. The longest id takes five bytes, two for the player and three for the counter.
    w_.Var(id >> kObjectIdPlayerShift);
    w_.Var(id & kObjectIdCounterMask);
  }
  void CompactRuns(const std::vector<WordRun>& runs);

 private:
  ByteWriter& w_;
};

class Reader {
 public:
  explicit Reader(ByteReader& r) : r_(r) {}
  void operator()(std::uint8_t& v) { v = r_.U8(); }
  void operator()(bool& v) {
    const auto b = r_.U8();
    // Any byte but 0 or 1 fails the whole message, so a bool has just one accepted encoding for
    // each value.
    if (b > 1) r_.Fail();
    v = b == 1;
  }
  void operator()(std::uint16_t& v) { v = r_.U16(); }
  void operator()(std::uint32_t& v) { v = r_.U32(); }
  void operator()(std::int32_t& v) { v = static_cast<std::int32_t>(r_.U32()); }
  void operator()(float& v) { v = std::bit_cast<float>(r_.U32()); }
  void operator()(std::string& v);
  void operator()(RpcHeader& h) { h = ReadRpcHeader(r_); }
  void operator()(SessionProperties& p);
  void operator()(StateCheck& c);
  void operator()(std::vector<std::uint32_t>& v);
  template <class T>
  void operator()(std::optional<T>& v) {
    const auto present = r_.U8();
    // An absent value leaves `v` as it was, so whatever the caller's message held there before
    // stays.
    if (present > 1) return r_.Fail();
    if (present) {
      T t{};
      (*this)(t);
      v = std::move(t);
    }
  }
  template <class T>
  void operator()(std::vector<T>& v) {
    const std::uint32_t n = r_.U32();
    // A count of 1000000 with 20 bytes left fails here before any element is made. After an
    // earlier failure the count reads as 0, and the list merely ends up empty.
    if (n > r_.remaining()) return r_.Fail();  // every element takes at least a byte
    v.clear();
    // Stops at the first element that fails. That element is still appended, so the list means
    // something only once Decode has returned true.
    for (std::uint32_t i = 0; i < n && r_.ok(); ++i) {
      T t{};
      (*this)(t);
      v.push_back(std::move(t));
    }
  }
  template <class T>
  requires requires(T t, Reader& s) { t.io(s); }
  void operator()(T& v) { v.io(*this); }
  void Rest(std::vector<std::uint32_t>& v);
  void CompactId(std::uint32_t& id);
  void CompactRuns(std::vector<WordRun>& runs);
  ByteReader& raw() { return r_; }

 private:
  ByteReader& r_;
  int depth_ = 0;
};

// The total length is not recorded, so the receiver must be handed exactly these bytes as one
// message.
template <class M>
Bytes Encode(const M& m) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(M::kType));
  Writer s(w);
  const_cast<M&>(m).io(s);
  return w.Take();
}

// The message type byte, or none for an empty message.
std::optional<Msg> TypeOf(std::span<const std::byte> bytes);

// Decodes a whole message of type M; false when the type, a bound or the length is wrong.
template <class M>
bool Decode(std::span<const std::byte> bytes, M& out) {
  ByteReader r(bytes);
  if (r.U8() != static_cast<std::uint8_t>(M::kType)) return false;
  Reader s(r);
  // Fields are filled as they are read, so after a false result `out` may be partly overwritten.
  out.io(s);
  // Catches both short and long input: a Despawn is five bytes, and four or six of them give
  // false.
  return r.atEnd();
}

// The object a relayed object message is about (spawn, despawn, state, call, authority);
// none for other messages and for one that does not decode.
std::optional<std::uint32_t> ObjectOf(std::span<const std::byte> bytes);

}  // namespace net::proto
