// The client side of the relay soak: one real two-peer session that must stay correct, and
// hostile clients around it (garbage, malformed and forged messages, oversized messages and
// budgets, churn with a quarter vanishing, slow readers). Exits 0 when the session stayed
// correct and live to the end.
#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "RawPeer.h"
#include "net/Protocol.h"

namespace {

namespace proto = net::proto;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::uint64_t clientsMade = 0, messagesSent = 0;

// A bare ENet client: it sends whatever it is given, at any size, and may vanish without a word.
class Client {
 public:
  Client(std::uint16_t port, bool limited = true) {
    ++clientsMade;
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) return;
    if (!limited) host_->maximumPacketSize = 1 << 20;
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, 1, 0);
  }
  ~Client() {
    if (host_) enet_host_destroy(host_);  // without a disconnect first: the peer vanishes
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return connected_; }
  bool Closed() const { return closed_; }
  void Send(const net::Bytes& m) {
    if (!connected_) return;
    ENetPacket* p = enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer_, 0, p) != 0)
      enet_packet_destroy(p);
    else
      ++messagesSent;
  }
  template <class M>
  void Send(const M& m) {
    Send(proto::Encode(m));
  }
  // Takes what arrived; keeps it in `inbox` when given one.
  void Service(std::vector<net::Bytes>* inbox, std::uint32_t waitMs = 0) {
    if (!host_) return;
    ENetEvent ev;
    for (int r = enet_host_service(host_, &ev, waitMs); r > 0; r = enet_host_check_events(host_, &ev)) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false, closed_ = true;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        const auto* d = reinterpret_cast<const std::byte*>(ev.packet->data);
        if (inbox) inbox->emplace_back(d, d + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
      }
    }
    enet_host_flush(host_);
  }
  void Leave() {
    if (!connected_) return;
    enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
    connected_ = false;
    closed_ = true;
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false, closed_ = false;
};

proto::StartSession StartOf(const std::optional<std::string>& name, int maxPlayers = 8) {
  auto s = nettest::Start(name.value_or(""), maxPlayers);
  if (!name) s.name.reset();
  return s;
}

// The real session's object: a sequence number, a name that spells it, and seven times it.
constexpr std::uint32_t kWords = 20;
const net::StateCheck kNameCheck{net::StateCheck::Kind::String, 1, 16, 0, 0, {}, {}};

std::vector<std::uint32_t> StateFor(std::uint32_t seq) {
  std::vector<std::uint32_t> w(kWords, 0);
  w[0] = seq;
  const std::string name = "n" + std::to_string(seq % 100000);
  w[1] = static_cast<std::uint32_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) w[2 + i] = static_cast<unsigned char>(name[i]);
  w[19] = seq * 7;
  return w;
}

template <class M>
std::optional<M> As(const net::Bytes& b) {
  M m;
  if (proto::TypeOf(b) == M::kType && proto::Decode(b, m)) return m;
  return std::nullopt;
}

struct Verdict {
  std::string failure;
  void Fail(const std::string& why) {
    if (failure.empty()) failure = why;
  }
};

// The host writes its object at a steady rate; the guest checks every relayed state.
class RealSession {
 public:
  RealSession(std::uint16_t port, Verdict& v) : host_(port), guest_(port), verdict_(v) {}

  bool Start(Clock::time_point deadline) {
    while (Clock::now() < deadline && !(host_.Connected() && guest_.Connected())) Pump(1);
    host_.Send(StartOf("soak"));
    while (Clock::now() < deadline && hostPlayer_ == 0) Pump(1);
    guest_.Send(StartOf("soak"));
    while (Clock::now() < deadline && guestPlayer_ == 0) Pump(1);
    if (!hostPlayer_ || !guestPlayer_) return false;
    proto::Spawn s;
    s.id = (static_cast<std::uint32_t>(hostPlayer_) << proto::kObjectIdPlayerShift) | 1;
    s.templateName = "soak";
    s.flags = 0;  // no one else may take it
    s.behaviours.push_back({kWords, {kNameCheck}, {}});
    s.words = StateFor(0);
    id_ = s.id;
    host_.Send(s);
    lastRelay_ = Clock::now();
    return true;
  }

  void Write() {
    ++sent_;
    auto w = StateFor(sent_);
    host_.Send(proto::State{
        id_, {{0, {w[0]}}, {1, std::vector<std::uint32_t>(w.begin() + 1, w.begin() + 18)}, {19, {w[19]}}}});
  }

  void Pump(std::uint32_t waitMs) {
    std::vector<net::Bytes> in;
    host_.Service(&in, 0);
    for (const auto& m : in)
      if (auto r = As<proto::StartResult>(m); r && r->reason == 0) hostPlayer_ = r->localPlayer;
    in.clear();
    guest_.Service(&in, waitMs);
    for (const auto& m : in) Take(m);
    if (host_.Closed() || guest_.Closed()) verdict_.Fail("a real peer lost its connection");
    if (id_ && sent_ > seen_ && Seconds(lastRelay_) > 3.0) verdict_.Fail("the session stalled (no state for 3 s)");
    if (id_ && Seconds(lastPing_) > 0.1) {
      if (pingOut_ && Seconds(pingSent_) > 3.0) verdict_.Fail("the service stopped answering pings");
      if (!pingOut_) {
        guest_.Send(proto::Ping{++pingToken_});
        pingSent_ = Clock::now();
        pingOut_ = true;
      }
      lastPing_ = Clock::now();
    }
  }

  std::uint32_t id() const { return id_; }
  std::uint32_t sent() const { return sent_; }
  std::uint32_t seen() const { return seen_; }
  double worstPing() const { return worstPing_; }

 private:
  void Take(const net::Bytes& m) {
    if (auto r = As<proto::StartResult>(m); r && r->reason == 0) guestPlayer_ = r->localPlayer;
    if (auto p = As<proto::Pong>(m); p && p->token == pingToken_) {
      pingOut_ = false;
      worstPing_ = std::max(worstPing_, Seconds(pingSent_));
    }
    if (auto s = As<proto::SpawnRelay>(m); s && s->spawn.id == id_) Check(s->spawn.words);
    if (auto s = As<proto::StateRelay>(m); s && s->id == id_) {
      for (const auto& run : s->runs) {
        if (run.offset + run.words.size() > words_.size()) return verdict_.Fail("a state run beyond the object");
        std::copy(run.words.begin(), run.words.end(), words_.begin() + run.offset);
      }
      Check(words_);
    }
    if (auto a = As<proto::AuthorityChanged>(m); a && a->move.object == id_) verdict_.Fail("the object was taken over");
    if (auto d = As<proto::DespawnRelay>(m); d && d->id == id_) verdict_.Fail("the object was despawned by another");
  }
  void Check(const std::vector<std::uint32_t>& w) {
    words_ = w;
    if (w.size() != kWords || w != StateFor(w[0])) return verdict_.Fail("a relayed state is not one the host wrote");
    if (w[0] != seen_ + 1 && !(w[0] == seen_ && w[0] == 0)) {
      return verdict_.Fail("state " + std::to_string(w[0]) + " after " + std::to_string(seen_));
    }
    seen_ = w[0];
    lastRelay_ = Clock::now();
  }

  Client host_, guest_;
  Verdict& verdict_;
  std::int32_t hostPlayer_ = 0, guestPlayer_ = 0;
  std::uint32_t id_ = 0, sent_ = 0, seen_ = 0, pingToken_ = 0;
  std::vector<std::uint32_t> words_ = std::vector<std::uint32_t>(kWords, 0);
  Clock::time_point lastRelay_ = Clock::now(), lastPing_ = Clock::now(), pingSent_ = Clock::now();
  bool pingOut_ = false;
  double worstPing_ = 0;
};

// One hostile client: what it does each round, and when it is replaced by a fresh one.
struct Hostile {
  enum class Kind { Garbage, Malformed, Forger, Oversized, Bloater, Churn, SlowLobby, SlowMember };
  Kind kind;
  std::unique_ptr<Client> client;
  Clock::time_point born = Clock::now(), lastRead = Clock::now();
  double life = 0;  // churn: seconds before it goes
  bool vanish = false;
  std::uint32_t counter = 0;
  std::int32_t player = 0;
};

class Crowd {
 public:
  Crowd(std::uint16_t port, std::uint32_t seed) : port_(port), rng_(seed) {
    using K = Hostile::Kind;
    for (K k : {K::Garbage, K::Garbage, K::Malformed, K::Malformed, K::Forger, K::Forger, K::Oversized, K::Oversized,
                K::Bloater, K::SlowLobby, K::SlowMember})
      Add(k);
    for (int i = 0; i < 24; ++i) Add(K::Churn);
  }

  void Round(std::uint32_t forgedTarget) {
    for (auto& h : crowd_) {
      if (!h.client->Connected()) {
        h.client->Service(nullptr);
        if (h.client->Closed() || Seconds(h.born) > 3.0) Renew(h);
        continue;
      }
      Act(h, forgedTarget);
    }
  }

 private:
  void Add(Hostile::Kind k) {
    crowd_.push_back(Hostile{k, nullptr});
    Renew(crowd_.back());
  }
  void Renew(Hostile& h) {
    if (h.client && !h.vanish) h.client->Leave();
    h.client = std::make_unique<Client>(port_, h.kind != Hostile::Kind::Oversized);
    h.born = h.lastRead = Clock::now();
    h.life = std::uniform_real_distribution<double>(0.1, 1.5)(rng_);
    h.vanish = std::uniform_int_distribution<int>(0, 3)(rng_) == 0;  // a quarter vanish
    h.counter = 0;
    h.player = 0;
  }
  net::Bytes Noise(size_t maxLength) {
    net::Bytes b(std::uniform_int_distribution<size_t>(1, maxLength)(rng_));
    for (auto& x : b) x = static_cast<std::byte>(rng_());
    return b;
  }
  // A valid message with a few bytes changed or cut short.
  net::Bytes Damaged() {
    const std::vector<net::Bytes> samples = {proto::Encode(StartOf("soak")),
                                             proto::Encode(StartOf("m" + std::to_string(rng_() % 4))),
                                             proto::Encode(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"}),
                                             proto::Encode(proto::State{0x100001, {{0, {1, 2, 3}}}}),
                                             proto::Encode(proto::Call{{0x100001, 0, 1}, {5}}),
                                             proto::Encode(proto::SpawnRelay{})};
    net::Bytes b = samples[rng_() % samples.size()];
    for (int i = 0; i < 3; ++i) b[rng_() % b.size()] = static_cast<std::byte>(rng_());
    if (rng_() % 2) b.resize(1 + rng_() % b.size());
    return b;
  }
  std::int32_t StartedAs(Hostile& h, const std::vector<net::Bytes>& in) {
    for (const auto& m : in)
      if (auto r = As<proto::StartResult>(m); r && r->reason == 0) h.player = r->localPlayer;
    return h.player;
  }
  std::uint32_t NextId(Hostile& h) {
    return (static_cast<std::uint32_t>(h.player) << proto::kObjectIdPlayerShift) | ++h.counter;
  }

  void Act(Hostile& h, std::uint32_t target) {
    using K = Hostile::Kind;
    std::vector<net::Bytes> in;
    const bool slow = h.kind == K::SlowLobby || h.kind == K::SlowMember;
    if (!slow || Seconds(h.lastRead) > 1.0) {
      h.client->Service(&in);
      h.lastRead = Clock::now();
    }
    Client& c = *h.client;
    switch (h.kind) {
      case K::Garbage:
        for (int i = 0; i < 4; ++i) c.Send(Noise(600));
        break;
      case K::Malformed:
        for (int i = 0; i < 4; ++i) c.Send(Damaged());
        break;
      case K::Forger:
        if (!h.counter++) c.Send(StartOf("soak"));
        if (!StartedAs(h, in) && h.counter > 1) break;
        // Writes, despawns, takeovers and calls on the real host's object, and a broken state.
        c.Send(proto::State{target, {{0, {999999}}}});
        c.Send(proto::Despawn{target});
        c.Send(proto::RequestAuthority{target});
        c.Send(proto::Call{{target, 0, 1}, {}});
        c.Send(proto::LoadScene{3});
        break;
      case K::Oversized:
        if (!h.counter++) c.Send(StartOf(std::nullopt));
        if (h.counter % 50 == 2) c.Send(net::Bytes(70 * 1024, std::byte{8}));  // past the packet limit
        if (StartedAs(h, in)) {
          proto::Spawn s;  // big spawns until its budget cuts it off
          s.id = NextId(h);
          s.templateName = "big";
          s.behaviours.push_back({8000, {}, std::vector<proto::RpcLayout>(256, {0, 0, 1, {}})});
          s.words.assign(8000, 1);
          c.Send(s);
        }
        break;
      case K::Bloater: {
        // Sessions whose lists are as large as the service allows, and some it refuses.
        auto s = StartOf("bloat" + std::to_string(rng_() % 8));
        for (int k = 0; k < (rng_() % 2 ? 3 : 15); ++k)
          s.properties.Set("k" + std::to_string(k), std::string(4000, 'x'));
        if (!h.counter++) c.Send(s);
        if (Seconds(h.born) > 2.0) Renew(h);
        break;
      }
      case K::Churn:
        if (!h.counter) {
          const auto pick = rng_() % 6;
          if (pick == 0)
            c.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
          else if (pick == 1)
            c.Send(StartOf("~eu-1-" + std::to_string(1 + rng_() % 20)));  // names the service makes
          else if (pick == 2)
            c.Send(StartOf(std::nullopt));
          else
            c.Send(StartOf("churn" + std::to_string(rng_() % 6), 64));
          h.counter = 1;
        }
        if (StartedAs(h, in) && h.counter < 4) {
          proto::Spawn s;
          s.id = NextId(h);
          s.templateName = "thing";
          s.flags = static_cast<std::uint8_t>(rng_() % 8);
          s.behaviours.push_back({40, {{net::StateCheck::Kind::String, 0, 16, 0, 0, {}, {}}}, {{0, 0, 2, {}}}});
          s.words.assign(40, 0);
          c.Send(s);
          c.Send(proto::State{s.id, {{20, {1, 2, 3}}}});
          c.Send(proto::Call{{s.id, 0, 1}, {4, 5}});
        }
        if (Seconds(h.born) > h.life) Renew(h);
        break;
      case K::SlowLobby:
        for (int i = 0; i < 4; ++i) c.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
        break;
      case K::SlowMember:
        if (!h.counter++) c.Send(StartOf("soak"));
        break;
    }
  }

  std::uint16_t port_;
  std::mt19937 rng_;
  std::vector<Hostile> crowd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: net_soak PORT SECONDS\n";
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const double seconds = std::atof(argv[2]);
  if (enet_initialize() != 0) return 1;
  std::atexit(enet_deinitialize);
  Verdict verdict;
  RealSession session(port, verdict);
  if (!session.Start(Clock::now() + std::chrono::seconds(10))) {
    std::cout << "soak FAILED: the real session did not start" << std::endl;
    return 1;
  }
  Crowd crowd(port, 7);
  const auto began = Clock::now();
  auto lastWrite = began;
  while (Seconds(began) < seconds && verdict.failure.empty()) {
    if (Seconds(lastWrite) >= 0.005) {
      session.Write();
      lastWrite = Clock::now();
    }
    crowd.Round(session.id());
    session.Pump(1);
  }
  // The last writes must all arrive.
  const auto drain = Clock::now();
  while (verdict.failure.empty() && session.seen() < session.sent() && Seconds(drain) < 5.0) session.Pump(1);
  if (verdict.failure.empty() && session.seen() != session.sent())
    verdict.Fail("only " + std::to_string(session.seen()) + " of " + std::to_string(session.sent()) +
                 " states arrived");
  const double took = Seconds(began);
  std::cout << "soak clients " << clientsMade << ", messages sent " << messagesSent << " ("
            << static_cast<std::uint64_t>(static_cast<double>(messagesSent) / took) << "/s), states relayed "
            << session.seen() << " of " << session.sent() << ", worst ping "
            << static_cast<int>(session.worstPing() * 1000) << " ms" << std::endl;
  if (!verdict.failure.empty()) {
    std::cout << "soak FAILED: " << verdict.failure << std::endl;
    return 1;
  }
  std::cout << "soak OK" << std::endl;
  return 0;
}
