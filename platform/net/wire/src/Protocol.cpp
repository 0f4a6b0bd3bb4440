/*
 * Turns protocol messages into bytes and back, field by field. Writer and Reader mirror each
 * other, so a change of order, width or tag on one side needs the same change on the other. The
 * Reader methods report bad input by marking the shared byte reader as failed, not by a return
 * value, and a target may then be partly filled. Counts are compared with the bytes left before
 * memory is reserved for them. ObjectOf uses the first byte as message type and decodes the whole
 * message to find its object.
 */
#include "net/Protocol.h"

namespace net::proto {
namespace {
constexpr std::uint32_t kMaxStringBytes = 16384;  // above every semantic limit, so refusals can be answered
// Caps a single word vector, and also the sum over all runs of one CompactRuns list.
constexpr std::uint32_t kMaxWords = 1u << 16;
constexpr int kMaxCheckDepth = 4;
}  // namespace

void WriteRpcHeader(ByteWriter& w, const RpcHeader& h) {
  w.U32(h.object);
  w.U16(h.behaviour);
  w.U16(h.key);
}

RpcHeader ReadRpcHeader(ByteReader& r) {
  RpcHeader h;
  h.object = r.U32();
  h.behaviour = r.U16();
  h.key = r.U16();
  return h;
}

std::optional<Msg> TypeOf(std::span<const std::byte> bytes) {
  if (bytes.empty()) return std::nullopt;
  // Any byte value is cast, so the result may match no enumerator; ObjectOf sends those to its
  // default case.
  return static_cast<Msg>(bytes[0]);
}

namespace {
template <class M>
std::optional<std::uint32_t> DecodedObject(std::span<const std::byte> bytes) {
  M m;
  // The full decode means a damaged message yields no id, even if the bytes of the id itself are
  // intact.
  if (!Decode(bytes, m)) return std::nullopt;
  return m.objectId();
}
}  // namespace

std::optional<std::uint32_t> ObjectOf(std::span<const std::byte> bytes) {
  const auto type = TypeOf(bytes);
  if (!type) return std::nullopt;
  switch (*type) {
    case Msg::SpawnRelay: return DecodedObject<SpawnRelay>(bytes);
    case Msg::DespawnRelay: return DecodedObject<DespawnRelay>(bytes);
    case Msg::StateRelay: return DecodedObject<StateRelay>(bytes);
    case Msg::CallRelay: return DecodedObject<CallRelay>(bytes);
    case Msg::AuthorityChanged: return DecodedObject<AuthorityChanged>(bytes);
    default: return std::nullopt;
  }
}

void Writer::CompactRuns(const std::vector<WordRun>& runs) {
  w_.Var(static_cast<std::uint32_t>(runs.size()));
  for (const auto& run : runs) {
    w_.Var(run.offset);
    w_.Var(static_cast<std::uint32_t>(run.words.size()));
    w_.Words(run.words);
  }
}

void Reader::CompactId(std::uint32_t& id) {
  const std::uint32_t player = r_.Var();
  const std::uint32_t counter = r_.Var();
  // Both parts must fit their bit fields, or a large counter would spill into the player bits and
  // name another player's object. On failure `id` is left as it was.
  if (player > static_cast<std::uint32_t>(kMaxPlayerId) || counter > kObjectIdCounterMask) return r_.Fail();
  id = (player << kObjectIdPlayerShift) | counter;
}

void Reader::CompactRuns(std::vector<WordRun>& runs) {
  const std::uint32_t n = r_.Var();
  if (n > r_.remaining() / 2) return r_.Fail();  // every run takes at least two bytes
  runs.clear();
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < n && r_.ok(); ++i) {
    WordRun run;
    run.offset = r_.Var();
    const std::uint32_t count = r_.Var();
    // The sum is 64 bits wide, so adding a hostile count cannot wrap it below the limit.
    total += count;
    // Each word takes four bytes, so a count beyond remaining / 4 cannot be honest. This has to
    // come before the resize, which would otherwise allocate whatever the message claims.
    if (count > r_.remaining() / 4 || total > kMaxWords) return r_.Fail();
    run.words.resize(count);
    for (auto& w : run.words) w = r_.U32();
    runs.push_back(std::move(run));
  }
}

void Writer::operator()(const std::string& v) {
  // The length prefix counts bytes, not characters, and no terminator is written.
  w_.U16(static_cast<std::uint16_t>(v.size()));
  w_.Raw(std::as_bytes(std::span(v.data(), v.size())));
}

void Writer::operator()(const SessionProperties& p) {
  w_.U16(static_cast<std::uint16_t>(p.size()));
  for (const auto& [key, value] : p) {
    (*this)(key);
    if (value.IsString()) {
      // The tag before each value is 0 for text, 1 for an integer and 2 for a bool; the Reader
      // picks the type to build by it.
      w_.U8(0);
      (*this)(std::get<std::string>(value.PropertyValue()));
    } else if (value.IsInt()) {
      w_.U8(1);
      // Sent as its bit pattern, so -1 travels as 0xFFFFFFFF and the Reader's cast brings it back.
      w_.U32(static_cast<std::uint32_t>(std::get<std::int32_t>(value.PropertyValue())));
    } else {
      w_.U8(2);
      w_.U8(std::get<bool>(value.PropertyValue()) ? 1 : 0);
    }
  }
}

void Writer::operator()(const StateCheck& c) {
  w_.U8(static_cast<std::uint8_t>(c.kind));
  w_.U32(c.offset);
  w_.U32(c.capacity);
  w_.U32(c.keyWords);
  w_.U32(c.valueWords);
  (*this)(c.keyChecks);
  (*this)(c.valueChecks);
}

void Reader::operator()(std::string& v) {
  const std::uint16_t n = r_.U16();
  if (n > kMaxStringBytes) return r_.Fail();
  auto raw = r_.Raw(n);
  v.assign(reinterpret_cast<const char*>(raw.data()), raw.size());
}

void Reader::operator()(SessionProperties& p) {
  const std::uint16_t n = r_.U16();
  // A cheap upper bound: an entry takes more than one byte, so a count above the bytes left is
  // impossible.
  if (n > r_.remaining()) return r_.Fail();
  p = SessionProperties();
  for (std::uint16_t i = 0; i < n && r_.ok(); ++i) {
    std::string key;
    (*this)(key);
    const std::uint8_t type = r_.U8();
    if (type == 0) {
      std::string text;
      (*this)(text);
      // Set replaces the value of a key it already holds, so when a message repeats a key the last
      // value stays.
      p.Set(std::move(key), SessionProperty(std::move(text)));
    } else if (type == 1) {
      p.Set(std::move(key), SessionProperty(static_cast<std::int32_t>(r_.U32())));
    } else if (type == 2) {
      const std::uint8_t b = r_.U8();
      // Only 0 and 1 are accepted, which leaves each bool a single encoding.
      if (b > 1) return r_.Fail();
      p.Set(std::move(key), SessionProperty(b == 1));
    } else {
      return r_.Fail();
    }
  }
}

void Reader::operator()(StateCheck& c) {
  // Checks contain lists of checks, so without this limit a message could drive the recursion as
  // deep as its bytes allow. Every way out lowers depth_ again, keeping the count right for
  // sibling checks.
  if (++depth_ > kMaxCheckDepth) {
    --depth_;
    return r_.Fail();
  }
  const std::uint8_t kind = r_.U8();
  // Marks the failure but does not return, so control still reaches the decrement at the end.
  if (kind < 1 || kind > 4) r_.Fail();
  c.kind = static_cast<StateCheck::Kind>(kind);
  c.offset = r_.U32();
  c.capacity = r_.U32();
  c.keyWords = r_.U32();
  c.valueWords = r_.U32();
  (*this)(c.keyChecks);
  (*this)(c.valueChecks);
  --depth_;
}

void Reader::operator()(std::vector<std::uint32_t>& v) {
  const std::uint32_t n = r_.U32();
  if (n > kMaxWords || n > r_.remaining() / 4) return r_.Fail();
  v.resize(n);
  for (auto& w : v) w = r_.U32();
}

void Reader::Rest(std::vector<std::uint32_t>& v) {
  // Takes everything left with no count in front, so it can only serve as the last field of a
  // message. A remainder that is not whole words is refused.
  if (r_.remaining() % 4 != 0) return r_.Fail();
  v.resize(r_.remaining() / 4);
  for (auto& w : v) w = r_.U32();
}

}  // namespace net::proto
