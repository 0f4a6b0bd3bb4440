// The relay against peers that mean harm: names chosen to collide, replies made too large,
// costly checks, budgets, slow readers and join/leave churn.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RawPeer.h"
#include "TestBehaviours.h"

namespace {

using namespace nettest;
namespace proto = net::proto;
using net::limits::kMaxMessageBytes;

// Puts the player above the low 20 bits, so Id(1, 1) is 0x100001. The number must stay below 2^20
// or it would run into the player's bits.
constexpr std::uint32_t Id(int player, int n) {
  return (static_cast<std::uint32_t>(player) << 20) | static_cast<std::uint32_t>(n);
}

struct NetRelayHostile : ::testing::Test {
  std::vector<std::string> logLines;
  // The log callback writes into this fixture, so a service built from the config must not outlive
  // it. The tests keep theirs as locals.
  net::ServiceConfig Config(net::ServiceBudget budget = {}) {
    net::ServiceConfig c;
    c.budget = budget;
    c.log = [this](const std::string& s) { logLines.push_back(s); };
    return c;
  }
  bool Logged(const std::string& part) const {
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
  static void ExpectAllFit(const RawPeer& p, const char* what) {
    for (const auto& m : p.inbox) EXPECT_LE(m.size(), kMaxMessageBytes) << what;
  }
};

TEST_F(NetRelayHostile, ChosenNameLikeAGeneratedOneNeverLosesItsSession) {
  net::LocalCloud cloud(1, {}, Config());
  RawPeer squatter(cloud);
  squatter.Send(Start("~eu-1-1"));
  squatter.Pump();
  RawPeer unnamed(cloud);
  auto temp = Start("");
  // Removes the name altogether. An absent name asks the service to make one up, which an empty
  // string would not do.
  temp.name.reset();
  unnamed.Send(temp);
  unnamed.Pump();
  const auto r = unnamed.Last<proto::StartResult>();
  ASSERT_TRUE(r);
  EXPECT_EQ(net::ShutdownReasonFromCode(r->reason), net::ShutdownReason::Ok);
  EXPECT_NE(r->session.name, "~eu-1-1");
  EXPECT_EQ(cloud.service().SessionCount(), 2u);
  // The unnamed peer is player 1 of a session of its own, so it neither joined nor replaced the
  // one with the chosen name.
  EXPECT_EQ(cloud.service().Members("eu", r->session.name), (std::vector<std::int32_t>{1}));
  // The chosen session lives on and still relays.
  RawPeer guest(cloud);
  guest.Send(Start("~eu-1-1"));
  guest.Pump();
  EXPECT_EQ(cloud.service().Members("eu", "~eu-1-1"), (std::vector<std::int32_t>{1, 2}));
  squatter.Send(SpawnOf(Id(1, 1), 2));
  squatter.Pump();
  guest.Pump();
  EXPECT_EQ(guest.All<proto::SpawnRelay>().size(), 1u);
}

// A spawn whose message is exactly the largest a peer may send: relaying it adds a word.
proto::Spawn MaximalSpawn(std::uint32_t id) {
  // The encoded sizes of a call without checks and of an empty behaviour. They let the loop add up
  // the size without encoding again, so they must follow the protocol; the size assertion in the
  // test below fails if they drift.
  constexpr size_t kRpcBytes = 10, kBehaviourBytes = 12;
  proto::Spawn s = SpawnOf(id, 8100);
  size_t size = proto::Encode(s).size();
  while (size + kRpcBytes <= kMaxMessageBytes) {
    // A full behaviour needs a new one before the next call, so both must fit. If they do not, the
    // loop stops and the remainder is filled below.
    if (s.behaviours.back().rpcs.size() == net::limits::kMaxRpcsPerBehaviour) {
      if (size + kBehaviourBytes + kRpcBytes > kMaxMessageBytes) break;
      s.behaviours.emplace_back();
      size += kBehaviourBytes;
    }
    s.behaviours.back().rpcs.push_back({0, 0, 1, {}});
    size += kRpcBytes;
  }
  // The remaining bytes go into whole state words, four bytes each, and the last 0 to 3 into the
  // template name. With 9 left, that is two words and one letter.
  const size_t rest = kMaxMessageBytes - size;
  s.behaviours[0].words += static_cast<std::uint32_t>(rest / 4);
  // The payload must grow along with the declared count, or the spawn would contradict itself.
  s.words.resize(s.behaviours[0].words, 0);
  s.templateName += std::string(rest % 4, 't');
  return s;
}

TEST_F(NetRelayHostile, EveryReplyFitsInOneMessage) {
  struct Case {
    const char* what;
    std::function<void(net::LocalCloud&, RawPeer& host, std::vector<std::unique_ptr<RawPeer>>& more)> act;
    std::function<void(net::LocalCloud&, RawPeer& guest, RawPeer& watcher)> check;
  };
  const Case cases[] = {
      {"player left with large moved objects",
       [](net::LocalCloud&, RawPeer& host, auto&) {
         // Three objects of 32,000 state bytes each, which pass to the guest when the host closes.
         for (int n = 1; n <= 3; ++n) host.Send(SpawnOf(Id(1, n), 8000));
         host.Pump();
         host.Close();
       },
       [](net::LocalCloud& cloud, RawPeer& guest, RawPeer&) {
         // The news of a move may come in its own message or within the departure, so both are
         // collected. Keying by object counts one that is reported twice only once.
         std::map<std::uint32_t, std::int32_t> moved;
         for (const auto& a : guest.All<proto::AuthorityChanged>()) moved[a.move.object] = a.move.authority;
         const auto left = guest.Last<proto::PlayerLeft>();
         ASSERT_TRUE(left);
         for (const auto& mv : left->moved) moved[mv.object] = mv.authority;
         EXPECT_EQ(moved.size(), 3u);
         for (int n = 1; n <= 3; ++n) {
           EXPECT_EQ(moved[Id(1, n)], 2);
           EXPECT_EQ(cloud.service().AuthorityOf("eu", "s", Id(1, n)), 2);
         }
       }},
      {"session list with many long properties",
       [](net::LocalCloud& cloud, RawPeer&, auto& hosts) {
         for (int i = 0; i < 12; ++i) {
           auto start = Start("long" + std::to_string(i));
           for (int k = 0; k < 3; ++k) start.properties.Set("k" + std::to_string(k), std::string(4000, 'x'));
           // The peers are kept in the caller's list because a destroyed peer leaves, and its
           // session has to last until the check.
           hosts.push_back(std::make_unique<RawPeer>(cloud));
           hosts.back()->Send(start);
         }
         hosts.back()->Pump();
       },
       [](net::LocalCloud&, RawPeer&, RawPeer& watcher) {
         const auto list = watcher.Last<proto::SessionList>();
         ASSERT_TRUE(list);
         EXPECT_GT(list->sessions.size(), 1u);  // as many as fit
         // There are 13 sessions, these twelve and the host's own, so at least one must have been
         // left out. Each long one carries 12,000 bytes of property values.
         EXPECT_LT(list->sessions.size(), 13u);
       }},
      {"spawn relay of a maximal spawn",
       [](net::LocalCloud&, RawPeer& host, auto&) {
         ASSERT_EQ(proto::Encode(MaximalSpawn(Id(1, 1))).size(), kMaxMessageBytes);
         host.Send(MaximalSpawn(Id(1, 1)));
         // A small spawn follows the maximal one to show that the host is still connected and
         // still relayed.
         host.Send(SpawnOf(Id(1, 2), 1));
         host.Pump();
       },
       [](net::LocalCloud& cloud, RawPeer& guest, RawPeer&) {
         const auto spawns = guest.All<proto::SpawnRelay>();
         ASSERT_EQ(spawns.size(), 1u);
         EXPECT_EQ(spawns[0].spawn.id, Id(1, 2));
         // The oversized spawn must leave no trace: an object that the service kept but could not
         // announce would be unknown to the guest.
         EXPECT_FALSE(cloud.service().AuthorityOf("eu", "s", Id(1, 1)));
       }},
  };
  for (const auto& c : cases) {
    // Each case gets its own cloud, and the watcher enters the lobby before the sessions start.
    net::LocalCloud cloud(1, {}, Config());
    RawPeer watcher(cloud);
    watcher.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
    RawPeer host(cloud), guest(cloud);
    host.Send(Start("s"));
    host.Pump();
    guest.Send(Start("s"));
    guest.Pump();
    std::vector<std::unique_ptr<RawPeer>> more;
    c.act(cloud, host, more);
    for (int i = 0; i < 3; ++i) guest.Pump(), watcher.Pump();
    ExpectAllFit(guest, c.what);
    ExpectAllFit(watcher, c.what);
    c.check(cloud, guest, watcher);
  }
}

TEST_F(NetRelayHostile, PropertiesTooLargeForAListAreRefused) {
  net::LocalCloud cloud(1, {}, Config());
  RawPeer h(cloud);
  auto start = Start("fat");
  for (int k = 0; k < 15; ++k) start.properties.Set("k" + std::to_string(k), std::string(4000, 'x'));
  // The request itself is small enough to send, so the refusal below comes from the service's own
  // check on the properties and not from the message limit.
  ASSERT_LT(proto::Encode(start).size(), kMaxMessageBytes);
  h.Send(start);
  h.Pump();
  const auto r = h.Last<proto::StartResult>();
  ASSERT_TRUE(r);
  EXPECT_EQ(net::ShutdownReasonFromCode(r->reason), net::ShutdownReason::InvalidArguments);
  EXPECT_EQ(cloud.service().SessionCount(), 0u);
}

TEST_F(NetRelayHostile, StateChecksAreFewAndDisjoint) {
  // A name takes 17 words, its length and 16 code points, so checks that start 17 apart touch
  // without overlapping.
  auto name = [](std::uint32_t at) { return net::StateCheck{net::StateCheck::Kind::String, at, 16, 0, 0, {}, {}}; };
  struct Case {
    const char* what;
    std::vector<net::StateCheck> checks;
    bool accepted;
  };
  std::vector<net::StateCheck> many;
  // These do not overlap and fit the 300 * 17 words that are spawned, so their number is the only
  // thing to refuse.
  for (std::uint32_t i = 0; i < 300; ++i) many.push_back(name(i * 17));
  std::vector<net::StateCheck> overlapping;
  for (std::uint32_t i = 0; i < 100; ++i) overlapping.push_back(name(i));
  // The two inner checks share words 1 to 16 of an element. The overlap rule therefore has to look
  // inside nested checks as well as at the top level.
  net::StateCheck dict{net::StateCheck::Kind::Dictionary, 0, 4, 18, 17, {name(0), name(1)}, {}};
  const Case cases[] = {
      {"disjoint, out of order", {name(17), name(0)}, true},
      {"overlapping strings", overlapping, false},
      {"more checks than the budget", many, false},
      {"overlapping checks inside an element", {dict}, false},
  };
  for (const auto& c : cases) {
    net::LocalCloud cloud(1, {}, Config());
    RawPeer host(cloud), guest(cloud);
    host.Send(Start("s"));
    host.Pump();
    guest.Send(Start("s"));
    guest.Pump();
    host.Send(SpawnOf(Id(1, 1), 300 * 17, {}, proto::kAllowAuthorityOverride, c.checks));
    host.Pump();
    guest.Pump();
    EXPECT_EQ(guest.All<proto::SpawnRelay>().size(), c.accepted ? 1u : 0u) << c.what;
    if (c.accepted) {  // the relayed layout is the one sent
      // The accepted case was sent out of order, so this also shows that the checks are passed on
      // unsorted.
      EXPECT_EQ(guest.Last<proto::SpawnRelay>()->spawn.behaviours[0].checks, c.checks) << c.what;
    }
  }
}

TEST_F(NetRelayHostile, RefusedStateLeavesTheLastGoodState) {
  net::LocalCloud cloud(1, {}, Config());
  const auto checks = net::ChecksOf<Name>(1);  // a name at word 1
  RawPeer host(cloud), guest(cloud);
  host.Send(Start("s"));
  host.Pump();
  guest.Send(Start("s"));
  guest.Pump();
  host.Send(SpawnOf(Id(1, 1), 20, {}, proto::kAllowAuthorityOverride, checks));
  host.Send(proto::State{Id(1, 1), {{0, {7}}, {1, {2, 'h', 'i'}}}});    // fine
  // The first two runs are fine by themselves, but the length 17 exceeds the 16 a name may have.
  // Words 0 and 19 must therefore not become 8 and 9.
  host.Send(proto::State{Id(1, 1), {{0, {8}}, {19, {9}}, {1, {17}}}});  // name too long: nothing of it stays
  // The second run for word 19 wins, so it ends as 6.
  host.Send(proto::State{Id(1, 1), {{19, {5}}, {19, {6}}}});            // untouched name, repeated word
  host.Pump();
  // A late joiner gets the object with its current words, which makes the state the service has
  // stored visible.
  RawPeer late(cloud);
  late.Send(Start("s"));
  late.Pump();
  const auto spawn = late.Last<proto::SpawnRelay>();
  ASSERT_TRUE(spawn);
  std::vector<std::uint32_t> expected(20, 0);
  expected[0] = 7, expected[1] = 2, expected[2] = 'h', expected[3] = 'i', expected[19] = 6;
  EXPECT_EQ(spawn->spawn.words, expected);
}

TEST_F(NetRelayHostile, AConnectionOverItsBudgetIsDroppedWithTheReason) {
  struct Case {
    const char* what;
    net::ServiceBudget budget;
    std::uint32_t words;
    const char* reason;
  };
  // Edits one limit of a default budget and leaves the others as they are, so a case trips the
  // limit it names.
  auto budget = [](auto edit) {
    net::ServiceBudget b;
    edit(b);
    return b;
  };
  // The first case allows 4 objects, and the hog's fifth is one too many. The second allows 96,000
  // bytes against 32,000 of state per spawn. The session limits also count the guest's object:
  // with 5 allowed, the hog's fifth would be the sixth.
  const Case cases[] = {
      {"objects", budget([](auto& b) { b.objectsPerConnection = 4; }), 2, "over its object budget"},
      {"memory", budget([](auto& b) { b.bytesPerConnection = 3 * 8000 * 4; }), 8000, "over its memory budget"},
      {"session objects", budget([](auto& b) { b.objectsPerSession = 5; }), 2, "session is over the object budget"},
      {"session memory", budget([](auto& b) { b.bytesPerSession = 4 * 4000 * 4; }), 4000,
       "session is over the memory budget"},
  };
  for (const auto& c : cases) {
    // The lines belong to the fixture, so without this a reason logged by an earlier case could
    // satisfy a later one.
    logLines.clear();
    net::LocalCloud cloud(1, {}, Config(c.budget));
    RawPeer guest(cloud), hog(cloud);
    guest.Send(Start("s"));
    guest.Pump();
    guest.Send(SpawnOf(Id(1, 1), 2));
    guest.Pump();
    hog.Send(Start("s"));
    hog.Pump();
    // All six are sent before the pump, so some are still waiting when the limit is crossed. The
    // flag makes the hog's objects go with it instead of passing to the guest.
    for (int n = 1; n <= 6; ++n) hog.Send(SpawnOf(Id(2, n), c.words, {}, proto::kDestroyWhenAuthorityLeaves));
    hog.Pump();
    guest.Pump();
    EXPECT_TRUE(Logged("(player 2 in s): ")) << c.what;
    EXPECT_TRUE(Logged(c.reason)) << c.what;
    // The connection that went over is the one to go, even when the limit is the session's; the
    // guest and its object stay.
    EXPECT_EQ(cloud.service().Members("eu", "s"), (std::vector<std::int32_t>{1})) << c.what;
    EXPECT_TRUE(guest.Last<proto::PlayerLeft>()) << c.what;
    EXPECT_EQ(cloud.service().stats().dropped, 1u) << c.what;
    // What it had spawned went with it; the budget it used is free again.
    RawPeer next(cloud);
    // This peer becomes player 3, as the id just freed is not handed out again at once. Its spawn
    // succeeds only if the hog's share was given back.
    next.Send(Start("s"));
    next.Pump();
    next.Send(SpawnOf(Id(3, 1), 2));
    next.Pump();
    EXPECT_EQ(cloud.service().AuthorityOf("eu", "s", Id(3, 1)), 3) << c.what;
  }
}

// Keeps what it sends per connection until the connection takes it, like a transport whose
// peer reads (and acknowledges) at its own pace.
class QueueingServer : public net::ServerTransport {
 public:
  bool Send(net::ConnectionId to, std::span<const std::byte> m) override {
    if (closed.count(to)) return false;
    queued[to] += m.size();
    // The bytes are copied because the span belongs to the caller. What was sent stays here after
    // Take, so tests can inspect it later.
    sent[to].emplace_back(m.begin(), m.end());
    return true;
  }
  void Disconnect(net::ConnectionId who) override {
    closed.insert(who);
    queued.erase(who);
  }
  // Reports nothing: the test calls the service's handlers itself, and so decides the order of
  // events.
  void Poll(std::vector<net::TransportEvent>&) override {}
  double Now() const override { return 0; }
  size_t QueuedBytes(net::ConnectionId who) const override {
    auto it = queued.find(who);
    return it == queued.end() ? 0 : it->second;
  }
  // Marks everything queued so far as read.
  void Take(net::ConnectionId who) { queued[who] = 0; }

  std::map<net::ConnectionId, size_t> queued;
  std::map<net::ConnectionId, std::vector<net::Bytes>> sent;
  std::set<net::ConnectionId> closed;
};

TEST_F(NetRelayHostile, ASlowReaderIsDroppedAndTheOthersGoOn) {
  QueueingServer server;
  net::ServiceBudget budget;
  // Each state relay carries at least 400 bytes, so a reader that takes nothing passes 65,536
  // bytes by the 164th at the latest, well within the 400 rounds below.
  budget.queuedBytesPerConnection = 64 * 1024;
  net::RelayService service(server, Config(budget));
  for (net::ConnectionId c = 1; c <= 3; ++c) {
    service.OnConnected(c);
    service.OnMessage(c, proto::Encode(Start("s")));
  }
  service.OnMessage(1, proto::Encode(SpawnOf(Id(1, 1), 100)));
  // Connection 2 reads everything; connection 3 never reads.
  for (int i = 0; i < 400; ++i) {
    service.OnMessage(1, proto::Encode(proto::State{
                             Id(1, 1), {{0, std::vector<std::uint32_t>(100, static_cast<std::uint32_t>(i))}}}));
    // The sender's queue is emptied too, so that connection 3 is the only one that falls behind.
    server.Take(1);
    server.Take(2);
  }
  EXPECT_TRUE(server.closed.count(3));
  EXPECT_FALSE(server.closed.count(2));
  EXPECT_EQ(service.Members("eu", "s"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(Logged("(player 3 in s): it reads too slowly"));
  size_t states = 0;
  for (const auto& m : server.sent[2]) states += proto::TypeOf(m) == proto::Msg::StateRelay;
  // Connection 2 has all 400, including those sent after connection 3 was dropped.
  EXPECT_EQ(states, 400u);
  // Its own later messages (already in flight) are ignored, and its departure is no news.
  service.OnMessage(3, proto::Encode(proto::Ping{1}));
  // The transport may still report the end of a connection the service closed itself; the count
  // below shows it is not taken as a second drop.
  service.OnDisconnected(3);
  EXPECT_EQ(service.stats().dropped, 1u);
}

TEST_F(NetRelayHostile, JoinAndLeaveChurnNeverFillsASession) {
  net::LocalCloud cloud(1, {}, Config());
  RawPeer host(cloud);
  host.Send(Start("s", 4));
  host.Pump();
  {
    // Player 2 leaves an object behind, which keeps its id taken.
    RawPeer first(cloud);
    first.Send(Start("s", 4));
    first.Pump();
    // Spawned without the flag that destroys it, so the object passes to player 1 while its id
    // still carries player 2.
    first.Send(SpawnOf(Id(2, 1), 1));
    first.Pump();
  }
  // The ids go all the way round, past the present member and the carried id.
  for (int i = 0; i < proto::kMaxPlayerId; ++i) {
    RawPeer p(cloud);
    p.Send(Start("s", 4));
    p.Pump();
    const auto joined = p.Last<proto::StartResult>();
    ASSERT_TRUE(joined);
    ASSERT_EQ(net::ShutdownReasonFromCode(joined->reason), net::ShutdownReason::Ok) << "join " << i;
    // A reused id 2 would let the newcomer spawn under ids that the carried object may already
    // hold.
    EXPECT_GT(joined->localPlayer, 2) << "join " << i;
  }
  host.Pump();
  // Both stay connected together, so after the wrap they must still get different ids.
  RawPeer last(cloud), other(cloud);
  last.Send(Start("s", 4));
  other.Send(Start("s", 4));
  last.Pump();
  other.Pump();
  const auto a = last.Last<proto::StartResult>(), b = other.Last<proto::StartResult>();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(net::ShutdownReasonFromCode(a->reason), net::ShutdownReason::Ok);
  ASSERT_EQ(net::ShutdownReasonFromCode(b->reason), net::ShutdownReason::Ok);
  for (auto id : {a->localPlayer, b->localPlayer}) {
    EXPECT_GT(id, 2);  // 1 is present, 2 is carried by a present object
    EXPECT_LE(id, proto::kMaxPlayerId);
  }
  EXPECT_NE(a->localPlayer, b->localPlayer);
  EXPECT_EQ(cloud.service().AuthorityOf("eu", "s", Id(2, 1)), 1);
}

}  // namespace
