/*
 * Drives a relay service held in process with hand-built protocol messages and checks what it
 * relays, refuses, counts and logs. Each test starts peers against the fixture's cloud, queues
 * messages with Send, and advances delivery with Pump before reading what arrived through Last,
 * All or Await. Expectations come from three places: the messages a peer received, the service's
 * own view (Members, Master, AuthorityOf), and its counters, which are compared as differences
 * from a value saved earlier. Order matters, because player ids follow the order of joining and a
 * message has no effect to check until a Pump has carried it.
 */
#include <gtest/gtest.h>

#include "RawPeer.h"
#include "TestBehaviours.h"

namespace {

using namespace nettest;
namespace proto = net::proto;

// Puts the player in the bits from 20 up and the object's number below them, so Id(1, 2) is
// 0x100002 and Id(3, 1) is 0x300001. Nothing masks n, so it must stay below 1 << 20 or it would
// spill into the player part, which the service compares with the sender.
constexpr std::uint32_t Id(int player, int n) {
  return (static_cast<std::uint32_t>(player) << 20) | static_cast<std::uint32_t>(n);
}

// GoogleTest builds a new fixture for each test, so the log, the sessions and the player ids start
// afresh and no test depends on another.
struct NetService : ::testing::Test {
  // Declared ahead of cloud on purpose. Members are built in declaration order and destroyed in
  // reverse, so the list already exists when the service first logs and still exists while the
  // cloud shuts down.
  std::vector<std::string> logLines;
  // The lambda is called on the spot because the config needs its log callback set before the
  // cloud is constructed from it.
  net::LocalCloud cloud{1, {}, [this] {
                          net::ServiceConfig c;
                          c.log = [this](const std::string& s) { logLines.push_back(s); };
                          return c;
                        }()};
  net::RelayService& service() { return cloud.service(); }

  // A host (player 1) and a joiner (player 2) in session "s".
  std::unique_ptr<RawPeer> host, guest;
  // The host is pumped before the guest exists, which fixes the ids: host 1 and master, guest 2.
  // The ASSERT ends just this helper when it fails; the calling test goes on.
  void TwoPeers() {
    host = std::make_unique<RawPeer>(cloud);
    host->Send(Start("s"));
    host->Pump();
    guest = std::make_unique<RawPeer>(cloud);
    guest->Send(Start("s"));
    guest->Pump();
    // Delivers the notice of the guest's arrival to the host, which the first test reads as
    // PlayerJoined.
    host->Pump();
    ASSERT_EQ(service().Members("eu", "s"), (std::vector<std::int32_t>{1, 2}));
  }
};

// Both sides of a join are compared: the guest's reply lists the host as well as itself, and the
// host hears of the guest by a separate message.
TEST_F(NetService, JoinersGetIdsFromOneAndTheSessionState) {
  TwoPeers();
  const auto h = host->Last<proto::StartResult>();
  const auto g = guest->Last<proto::StartResult>();
  // Last yields an empty value when no such message came, so this guards the dereferences below.
  ASSERT_TRUE(h && g);
  EXPECT_EQ(h->localPlayer, 1);
  EXPECT_EQ(h->master, 1);
  EXPECT_EQ(g->localPlayer, 2);
  EXPECT_EQ(g->master, 1);
  EXPECT_EQ(g->players, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(host->Last<proto::PlayerJoined>()->player, 2);
  // Ids are never reused: a third player after a departure gets 3.
  guest->Close();
  host->Pump();
  RawPeer third(cloud);
  third.Send(Start("s"));
  third.Pump();
  EXPECT_EQ(third.Last<proto::StartResult>()->localPlayer, 3);
  EXPECT_EQ(logLines.front(), "Session opened: s in eu (max 4)");
}

// Each row opens a room of its own, optionally changes it, then sends one join that differs from a
// plain one in a single respect, so the reason returned can be traced to that difference.
TEST_F(NetService, RefusedJoinsNameTheirReason) {
  struct Case {
    const char* what;
    // Runs once the host is in its session; join, by contrast, edits the request before it is
    // sent.
    std::function<void(RawPeer& host)> setUp;
    std::function<void(proto::StartSession&)> join;
    net::ShutdownReason expected;
    // The defaults let a row stop after its reason. "full" overrides this with 1, so the host
    // alone fills the room.
    int capacity = 4;
    // Null leaves the host's request as Start built it.
    const char* hostCredential = nullptr;
  };
  const Case cases[] = {
      {"full", [](RawPeer&) {}, [](proto::StartSession&) {}, net::ShutdownReason::GameIsFull, 1},
      {"closed",
       [](RawPeer& h) {
         h.Send(proto::SetSessionFlags{0, 2});
       },
       [](proto::StartSession&) {}, net::ShutdownReason::GameClosed},
      {"wrong credential", [](RawPeer&) {}, [](proto::StartSession& s) { s.credential = "nope"; },
       net::ShutdownReason::InvalidCredentials, 4, "secret"},
      {"other version", [](RawPeer&) {}, [](proto::StartSession& s) { s.appVersion = "2.0"; },
       net::ShutdownReason::IncompatibleVersion},
      {"bad region", [](RawPeer&) {}, [](proto::StartSession& s) { s.region = "mars"; },
       net::ShutdownReason::InvalidRegion},
      {"oversized property", [](RawPeer&) {},
       [](proto::StartSession& s) { s.properties.Set("k", std::string(5000, 'x')); },
       net::ShutdownReason::InvalidArguments},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A fresh name per row (room0, room1 and so on) keeps one row's room from affecting the next.
    const std::string name = "room" + std::to_string(n++);
    RawPeer h(cloud);
    auto create = Start(name, c.capacity);
    if (c.hostCredential) create.credential = c.hostCredential;
    h.Send(create);
    h.Pump();
    c.setUp(h);
    // Carries whatever setUp sent to the service before the joiner asks. Without it the "closed"
    // row would race with the join.
    h.Pump();
    RawPeer j(cloud);
    auto join = Start(name);
    c.join(join);
    j.Send(join);
    j.Pump();
    auto r = j.Last<proto::StartResult>();
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(net::ShutdownReasonFromCode(r->reason), c.expected) << c.what;
    // For the other four rows a refused joiner must also leave no trace in the member list: the
    // host stays there alone.
    if (c.expected != net::ShutdownReason::InvalidRegion && c.expected != net::ShutdownReason::InvalidArguments) {
      EXPECT_EQ(service().Members("eu", name), (std::vector<std::int32_t>{1})) << c.what;
    }
  }
  for (const auto& line : logLines) EXPECT_EQ(line.find("secret"), std::string::npos);  // credentials stay out of logs
}

// Counterpart of the "wrong credential" row: the same locked room admits a joiner whose credential
// equals the host's.
TEST_F(NetService, RightCredentialJoins) {
  RawPeer h(cloud);
  auto create = Start("locked");
  create.credential = "digest";
  h.Send(create);
  h.Pump();
  RawPeer j(cloud);
  auto join = Start("locked");
  join.credential = "digest";
  j.Send(join);
  j.Pump();
  EXPECT_EQ(net::ShutdownReasonFromCode(j.Last<proto::StartResult>()->reason), net::ShutdownReason::Ok);
}

// Separates two kinds of rejection. The first six messages are well formed but come from a peer
// without the right, and count as refused; the next three do not fit the object's declared layout,
// and count as malformed.
TEST_F(NetService, OnlyTheRightSenderIsRelayed) {
  TwoPeers();
  // Host's object: call 1 any -> authority, call 2 authority -> all (one int each).
  const std::vector<proto::RpcLayout> rpcs = {{0, 1, 1, {}}, {1, 0, 1, {}}};
  host->Send(SpawnOf(Id(1, 1), 4, rpcs));
  host->Pump();
  guest->Pump();
  ASSERT_EQ(guest->All<proto::SpawnRelay>().size(), 1u);
  // Saved after the setup traffic, so the differences below cover the ten messages of the guest
  // and nothing earlier.
  const auto refusedBefore = service().stats().refused;
  const auto malformedBefore = service().stats().malformed;
  host->Clear();
  guest->Clear();

  guest->Send(proto::Call{{Id(1, 1), 0, 2}, {5}});     // forged authority-only call
  guest->Send(proto::State{Id(1, 1), {{0, {9}}}});     // state from a proxy
  guest->Send(proto::Despawn{Id(1, 1)});               // despawn from a proxy
  guest->Send(SpawnOf(Id(1, 2), 1));                   // an id of another player
  guest->Send(proto::SetSessionFlags{0, 2});           // flags from a non-master
  guest->Send(proto::LoadScene{3});                    // scene load from a non-master
  guest->Send(proto::Call{{Id(1, 1), 0, 1}, {5, 6}});  // payload too long
  guest->Send(proto::Call{{Id(1, 1), 0, 3}, {5}});     // no such key
  guest->Send(proto::Call{{Id(1, 1), 2, 1}, {5}});     // no such behaviour
  // Sent last over the same connection, so its arrival also shows that nine rejections did not
  // cost the guest its place in the session.
  guest->Send(proto::Call{{Id(1, 1), 0, 1}, {5}});     // allowed: reaches the host
  guest->Pump();
  host->Pump();
  EXPECT_EQ(service().stats().refused - refusedBefore, 6u);
  EXPECT_EQ(service().stats().malformed - malformedBefore, 3u);
  const auto calls = host->All<proto::CallRelay>();
  ASSERT_EQ(calls.size(), 1u);
  // The message itself carries no sender field here; the relayed copy names player 2.
  EXPECT_EQ(calls[0].source, 2);
  EXPECT_EQ(calls[0].header.key, 1);
  EXPECT_TRUE(host->All<proto::StateRelay>().empty());
  EXPECT_TRUE(host->All<proto::DespawnRelay>().empty());
  // Still 1 after the rejected despawn, which shows both that the object exists and that its
  // holder is unchanged.
  EXPECT_EQ(service().AuthorityOf("eu", "s", Id(1, 1)), 1);
}

// The service checks the contents of words, not just their number, before passing them on. Three
// bad messages must be counted and dropped, while the valid one sent after them still gets
// through.
TEST_F(NetService, StateMustKeepStringsAndCollectionsWellFormed) {
  TwoPeers();
  // The offset 1 places the name in words 1 to 17 of the 18-word state: its length in word 1, then
  // sixteen characters. Word 0 is a plain value.
  const auto checks = net::ChecksOf<Name>(1);
  host->Send(SpawnOf(Id(1, 1), 18, {{0, 0, 17, net::ChecksOf<Name>()}}, net::proto::kAllowAuthorityOverride, checks));
  host->Pump();
  const auto malformed = service().stats().malformed;
  guest->Clear();
  // A run is a start index and the words written from there. This one puts 17 into the length
  // word, one more than the name can hold.
  host->Send(proto::State{Id(1, 1), {{1, {17}}}});     // length beyond 16
  // Starts at word 17, the last one, with two values, so the second would land in word 18, outside
  // the state.
  host->Send(proto::State{Id(1, 1), {{17, {5, 5}}}});  // runs past the end
  std::vector<std::uint32_t> badName(17, 0);
  // A length of 1 makes the next word part of the text, so the check has to look at it.
  badName[0] = 1;
  badName[1] = 0xD800;
  host->Send(proto::Call{{Id(1, 1), 0, 1}, badName});  // a surrogate in a call argument
  host->Send(proto::State{Id(1, 1), {{0, {42}}}});     // fine
  host->Pump();
  guest->Pump();
  EXPECT_EQ(service().stats().malformed - malformed, 3u);
  const auto states = guest->All<proto::StateRelay>();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].runs[0].words[0], 42u);
  EXPECT_TRUE(guest->All<proto::CallRelay>().empty());
}

// Three objects with different flags show what a departure does to each: the first two pass to the
// new master and the third is removed. All of it is reported in the same PlayerLeft message, so a
// peer never learns of the departure without the new owners.
TEST_F(NetService, MasterLeavingMovesAuthorityBeforeTheLeftMessage) {
  TwoPeers();
  // With players 2 and 3 both remaining, the choice of a new master is a real one.
  RawPeer third(cloud);
  third.Send(Start("s"));
  third.Pump();
  host->Send(SpawnOf(Id(1, 1), 2, {}, proto::kMasterObject));
  host->Send(SpawnOf(Id(1, 2), 2, {}, proto::kAllowAuthorityOverride));
  host->Send(SpawnOf(Id(1, 3), 2, {}, proto::kDestroyWhenAuthorityLeaves));
  host->Pump();
  guest->Clear();
  host->Close();
  guest->Pump();
  const auto left = guest->Last<proto::PlayerLeft>();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->player, 1);
  EXPECT_EQ(left->master, 2);  // the lowest remaining id
  ASSERT_EQ(left->moved.size(), 2u);
  EXPECT_EQ(left->moved[0].object, Id(1, 1));
  EXPECT_EQ(left->moved[0].authority, 2);
  EXPECT_EQ(left->moved[1].object, Id(1, 2));
  EXPECT_EQ(left->despawned, (std::vector<std::uint32_t>{Id(1, 3)}));
  EXPECT_EQ(service().Master("eu", "s"), 2);
  EXPECT_EQ(service().AuthorityOf("eu", "s", Id(1, 1)), 2);
  // AuthorityOf returns an empty value for an object that no longer exists.
  EXPECT_FALSE(service().AuthorityOf("eu", "s", Id(1, 3)));
}

// The spawn has three words and the later state writes 7 and 8 from index 1. The service must
// merge that into its copy, so the newcomer receives 0, 7, 8 in the spawn itself and needs no
// separate state message.
TEST_F(NetService, LateJoinerGetsTheLastState) {
  TwoPeers();
  host->Send(SpawnOf(Id(1, 1), 3));
  host->Send(proto::State{Id(1, 1), {{1, {7, 8}}}});
  host->Pump();
  RawPeer late(cloud);
  late.Send(Start("s"));
  late.Pump();
  const auto spawns = late.All<proto::SpawnRelay>();
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].spawn.words, (std::vector<std::uint32_t>{0, 7, 8}));
  EXPECT_EQ(spawns[0].stateAuthority, 1);
}

// The watcher holds no session and sees changes purely through the lists pushed to its lobby: one
// on joining, then again after a session opens and after it closes.
TEST_F(NetService, SessionListsFollowEveryChange) {
  RawPeer watcher(cloud);
  watcher.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
  watcher.Pump();
  ASSERT_EQ(watcher.All<proto::SessionList>().size(), 1u);  // sent on join, also when empty
  EXPECT_TRUE(watcher.Last<proto::SessionList>()->sessions.empty());

  RawPeer h(cloud);
  auto create = Start("listed");
  create.properties.Set("gamedata", std::string("{}"));
  create.properties.Set("mode", 3);
  h.Send(create);
  RawPeer unlisted(cloud);
  auto temp = Start("");
  // A request without a name, unlike one with a chosen name, must be given one by the service and
  // must not show up in the watcher's list.
  temp.name.reset();
  unlisted.Send(temp);
  h.Pump();
  watcher.Pump();
  auto list = watcher.Last<proto::SessionList>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->sessions.size(), 1u);
  EXPECT_EQ(list->sessions[0].name, "listed");
  EXPECT_EQ(list->sessions[0].playerCount, 1);
  EXPECT_EQ(list->sessions[0].properties.entries()[1].first, "mode");  // insertion order
  EXPECT_NE(unlisted.Last<proto::StartResult>()->session.name, "");

  h.Close();
  watcher.Pump();
  EXPECT_TRUE(watcher.Last<proto::SessionList>()->sessions.empty());
  // The unnamed session is still open at this point because its peer lives until the end of the
  // test, so the latest entry is about the listed one.
  EXPECT_EQ(logLines.back(), "Session closed: listed in eu");
}

// The host enters lobby "L" first and then starts with an empty lobby field. The session must
// still be announced there, which the watcher in the same lobby confirms.
TEST_F(NetService, StartWithoutLobbyStaysInTheJoinedLobby) {
  RawPeer watcher(cloud);
  watcher.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
  RawPeer h(cloud);
  h.Send(proto::JoinLobby{proto::kVersion, "1.0.0", "eu", "L"});
  auto create = Start("private");
  create.lobby.clear();
  // A 44-character value is accepted and announced, in contrast to the 5000-character one that is
  // refused above.
  create.properties.Set("password", std::string(44, '='));
  h.Send(create);
  h.Pump();
  watcher.Pump();
  auto list = watcher.Last<proto::SessionList>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->sessions.size(), 1u);
  EXPECT_TRUE(list->sessions[0].properties.ContainsKey("password"));
}

}  // namespace

namespace {

using namespace nettest;
namespace proto = net::proto;
using Mode = net::MatchMode;

// Crosses the three modes with a missing and an existing session. A refusal must neither open a
// session nor change the members of the one already there.
TEST_F(NetService, MatchModeDecidesBetweenJoiningAndCreating) {
  struct Case {
    const char* what;
    Mode mode;
    bool exists;
    net::ShutdownReason expected;
    std::vector<std::int32_t> membersAfter;  // empty: no such session afterwards
  };
  const Case cases[] = {
      {"join-or-create, missing", Mode::JoinOrCreate, false, net::ShutdownReason::Ok, {1}},
      {"join-or-create, existing", Mode::JoinOrCreate, true, net::ShutdownReason::Ok, {1, 2}},
      {"join-only, missing", Mode::JoinOnly, false, net::ShutdownReason::GameNotFound, {}},
      {"join-only, existing", Mode::JoinOnly, true, net::ShutdownReason::Ok, {1, 2}},
      {"create-only, missing", Mode::CreateOnly, false, net::ShutdownReason::Ok, {1}},
      {"create-only, existing", Mode::CreateOnly, true, net::ShutdownReason::SessionNameTaken, {1}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "match" + std::to_string(n++);
    // Lives outside the if so that the owner stays connected, and its session open, while the
    // asker's request is handled.
    std::unique_ptr<RawPeer> owner;
    if (c.exists) {
      owner = std::make_unique<RawPeer>(cloud);
      owner->Send(Start(name));
      owner->Pump();
    }
    // Taken after the owner's session was opened, so any further increase is due to the asker.
    const auto opened = service().stats().sessionsOpened;
    RawPeer asker(cloud);
    auto start = Start(name);
    start.matchMode = static_cast<std::uint8_t>(c.mode);
    asker.Send(start);
    auto r = asker.Await<proto::StartResult>();
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(net::ShutdownReasonFromCode(r->reason), c.expected) << c.what;
    EXPECT_EQ(service().Members("eu", name), c.membersAfter) << c.what;
    // Leaves out the rows where a missing session is successfully created, as there the counter is
    // meant to rise.
    if (c.expected != net::ShutdownReason::Ok || c.exists) {
      EXPECT_EQ(service().stats().sessionsOpened, opened) << c.what;
    }
  }
  EXPECT_STREQ(net::ToString(net::ShutdownReason::SessionNameTaken), "SessionNameTaken");
  EXPECT_EQ(net::ShutdownReasonFromCode(static_cast<std::uint32_t>(net::ShutdownReason::SessionNameTaken)),
            net::ShutdownReason::SessionNameTaken);
  RawPeer odd(cloud);
  auto start = Start("odd");
  // Cast from no Mode value: the service must answer with InvalidArguments instead of falling back
  // to some mode.
  start.matchMode = 3;
  odd.Send(start);
  EXPECT_EQ(net::ShutdownReasonFromCode(odd.Await<proto::StartResult>()->reason),
            net::ShutdownReason::InvalidArguments);
}

// An argument declared as the caller must match the real sender. The two calls are alike except
// for that word, so the single refusal can come from nothing else.
TEST_F(NetService, ACallNamingAnotherPlayerAsItsCallerIsRefused) {
  TwoPeers();
  auto checks = net::ChecksOf<Name>();
  // The name takes payload words 0 to 16, so the caller follows at 17. If this offset moves, the
  // index used for forged and honest below must move with it.
  net::NetForm<net::CallerRef>::AppendChecks(17, checks);
  host->Send(SpawnOf(Id(1, 1), 1, {{proto::kAnySource, proto::kStateAuthorityTarget, 19, checks}}));
  host->Pump();
  guest->Pump();
  host->Clear();
  std::vector<std::uint32_t> forged(19, 0), honest(19, 0);
  forged[17] = 1;  // the host's id, sent by the guest
  honest[17] = 2;
  const auto refused = service().stats().refused;
  guest->Send(proto::Call{{Id(1, 1), 0, 1}, forged});
  guest->Send(proto::Call{{Id(1, 1), 0, 1}, honest});
  guest->Pump();
  host->Pump();
  EXPECT_EQ(service().stats().refused, refused + 1);
  const auto calls = host->All<proto::CallRelay>();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].payload[17], 2u);
}

// Replies for "us" are held for 200 ms on top of normal delivery, while "eu", which has no entry,
// answers within the first 50 ms step.
TEST_F(NetService, PongsOfARegionWaitForItsAddedLatency) {
  net::ServiceConfig config;
  config.regionLatencyMs = {{"us", 200}};
  // A cloud of its own, since the fixture's was built without any added latency.
  net::LocalCloud slow(1, {}, config);
  RawPeer p(slow);
  p.Send(proto::RegionPing{0, "eu"});
  p.Send(proto::RegionPing{1, "us"});
  p.Pump();  // 50 ms
  auto pongs = p.All<proto::Pong>();
  ASSERT_EQ(pongs.size(), 1u);
  EXPECT_EQ(pongs[0].token, 0u);
  for (int i = 0; i < 3; ++i) p.Pump();  // 200 ms
  EXPECT_EQ(p.All<proto::Pong>().size(), 1u);
  // By now 300 ms have passed, enough for the held reply plus its travel; after 200 ms it was
  // still outstanding.
  p.Pump();
  p.Pump();
  pongs = p.All<proto::Pong>();
  ASSERT_EQ(pongs.size(), 2u);
  EXPECT_EQ(pongs[1].token, 1u);
  // A flood waits only up to a bound; the rest is refused.
  p.Clear();
  const auto refused = slow.service().stats().refused;
  // All 100 arrive together, so 32 are kept waiting and the remaining 68 are counted as refused.
  // Six steps, again 300 ms, then bring the 32 replies.
  for (std::uint32_t i = 0; i < 100; ++i) p.Send(proto::RegionPing{i, "us"});
  for (int i = 0; i < 6; ++i) p.Pump();
  EXPECT_EQ(p.All<proto::Pong>().size(), 32u);
  EXPECT_EQ(slow.service().stats().refused, refused + 68);
}

}  // namespace

namespace {

using namespace nettest;
namespace proto = net::proto;

// Input authority is separate from state authority, so a leaver may hold the inputs of an object
// whose state belongs to somebody else. The two departures cover that case first and then a leaver
// who held both.
TEST_F(NetService, InputAuthorityOfALeaverGoesToTheObjectsStateAuthority) {
  TwoPeers();
  RawPeer third(cloud);
  third.Send(Start("s"));
  third.Pump();
  auto withInput = [](std::uint32_t id, std::int32_t input, std::uint8_t flags) {
    auto sp = SpawnOf(id, 1, {}, flags);
    sp.inputAuthority = input;
    return sp;
  };
  host->Send(withInput(Id(1, 1), 1, 0));                                    // the master's AI car
  // When player 3 leaves, this object is listed in moved with its state authority still 2; the
  // inputs alone change, from 3 to 2.
  guest->Send(withInput(Id(2, 1), 3, 0));                                   // player 3 drives player 2's object
  guest->Send(withInput(Id(2, 2), 2, proto::kDestroyWhenAuthorityLeaves));  // untouched
  host->Pump();
  guest->Pump();
  third.Pump();
  third.Close();
  guest->Pump();
  auto left = guest->Last<proto::PlayerLeft>();
  ASSERT_TRUE(left);
  ASSERT_EQ(left->moved.size(), 1u);
  EXPECT_EQ(left->moved[0].object, Id(2, 1));
  EXPECT_EQ(left->moved[0].authority, 2);
  EXPECT_EQ(left->moved[0].inputAuthority, 2);
  // Without this the earlier PlayerLeft would satisfy the check even if the second one never came.
  guest->Clear();
  // Player 2 is now the last one left and becomes master, so the host's object passes to it
  // although it was spawned with no flags.
  host->Close();
  guest->Pump();
  left = guest->Last<proto::PlayerLeft>();
  ASSERT_TRUE(left);
  ASSERT_EQ(left->moved.size(), 1u);
  EXPECT_EQ(left->moved[0].object, Id(1, 1));
  EXPECT_EQ(left->moved[0].authority, 2);
  EXPECT_EQ(left->moved[0].inputAuthority, 2);
  // A late joiner learns the new input authority with the object.
  RawPeer late(cloud);
  late.Send(Start("s"));
  late.Pump();
  for (const auto& sp : late.All<proto::SpawnRelay>()) {
    if (sp.spawn.id == Id(1, 1)) {
      EXPECT_EQ(sp.spawn.inputAuthority, 2);
    }
  }
}

// Who may take an object's state authority: the master-only and override flags, asked by
// the master and by another peer, of an object a third peer holds.
TEST_F(NetService, AuthorityRequestsAreGrantedOnlyAsTheFlagsAllow) {
  struct Case {
    const char* what;
    // Without the override flag a request fails, even from the master; with both flags set the
    // master alone succeeds.
    std::uint8_t flags;
    bool masterAsks;
    bool granted;
  };
  const Case cases[] = {
      {"fixed, master asks", 0, true, false},
      {"fixed, other asks", 0, false, false},
      {"override, master asks", proto::kAllowAuthorityOverride, true, true},
      {"override, other asks", proto::kAllowAuthorityOverride, false, true},
      {"master-only, master asks", proto::kMasterObject, true, false},
      {"master-only, other asks", proto::kMasterObject, false, false},
      {"master-only with override, master asks", proto::kMasterObject | proto::kAllowAuthorityOverride, true, true},
      {"master-only with override, other asks", proto::kMasterObject | proto::kAllowAuthorityOverride, false, false},
  };
  TwoPeers();  // player 1 is the master, player 2 the other asker
  RawPeer holder(cloud);
  holder.Send(Start("s"));
  holder.Pump();
  int n = 0;
  for (const auto& c : cases) {
    // A new object per row, since a granted request would leave the previous one with another
    // holder. Numbers start at 1 and carry player 3, as the holder may spawn under no other id.
    const std::uint32_t id = Id(3, ++n);
    holder.Send(SpawnOf(id, 1, {}, c.flags));
    holder.Pump();
    RawPeer& asker = c.masterAsks ? *host : *guest;
    const auto refused = service().stats().refused;
    asker.Send(proto::RequestAuthority{id});
    asker.Pump();
    holder.Pump();
    // The asker's id when granted (1 for the master, 2 for the guest), otherwise the holder's 3.
    const std::int32_t expected = c.granted ? (c.masterAsks ? 1 : 2) : 3;
    EXPECT_EQ(service().AuthorityOf("eu", "s", id), expected) << c.what;
    EXPECT_EQ(service().stats().refused - refused, c.granted ? 0u : 1u) << c.what;
    const auto changes = asker.All<proto::AuthorityChanged>();
    // The asker's messages pile up over the rows because nothing clears them, so just those about
    // this row's object are counted.
    EXPECT_EQ(std::ranges::count_if(changes, [&](const auto& a) { return a.move.object == id; }), c.granted ? 1 : 0)
        << c.what;
  }
}

}  // namespace
