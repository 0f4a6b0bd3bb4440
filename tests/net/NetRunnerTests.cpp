/*
 * Runs several network peers, worlds with a runner of their own, inside one process and checks
 * what they agree on: spawning, despawning, state, calls, authority, scene loads, lobbies, regions
 * and shutdown. Most tests add peers to a Sessions harness, join them to a room, act inside one
 * peer's Run and then step frames until the other peer shows the effect. Small probe behaviours
 * record what their handlers saw, so a check can look at the moment of a spawn as well as at the
 * result. The failure tests swap the transport factory for one that never connects, or play the
 * service by hand through a LocalNetwork.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SessionHarness.h"
#include "net/NetworkTransform.h"

namespace {

using namespace nettest;

// Records the order in which handlers ran and what the state held at the spawn.
class Probe : public net::NetworkBehaviour {
 public:
  // The default 41 differs from both 0 and the -1 of valueAtSpawn, so a handler that ran before
  // the default was written, or did not run at all, shows up as a different number.
  net::Networked<std::int32_t> value{this, "value", 0, &Probe::OnValue, 41};
  // Static, so probes of all peers in the process write to the same list. It points into the
  // fixture and has to be null whenever no fixture is alive.
  static inline std::vector<std::string>* journal = nullptr;
  std::string tag = "a";
  std::int32_t valueAtSpawn = -1;
  int activeSceneAtSpawn = -1;
  int changes = 0;
  int despawns = 0;
  void Spawned() override {
    // Copied inside the handler because value can change later; a test that read value itself
    // could not tell when the state arrived.
    valueAtSpawn = value;
    activeSceneAtSpawn = engine::SceneManager::GetActiveScene().buildIndex;
    if (journal) journal->push_back("spawned " + tag);
  }
  void Despawned(net::NetworkRunner&, bool) override { ++despawns; }
  void OnValue() { ++changes; }
};
class ProbeB : public Probe {
 public:
  // Runs after the members of Probe are initialised, so it replaces the "a" set there and the
  // journal can tell the two behaviours apart.
  ProbeB() { tag = "b"; }
};

// Shared set-up for the runner tests: a harness with 50 ms of latency one way, the journal, and
// two templates. Peers are left to the tests, because the number of peers and the time at which
// they join are part of what is tested.
class NetRunner : public ::testing::Test {
 protected:
  Sessions s{{0.05, 0.0, 0, 0, 0}, 5};
  std::vector<std::string> journal;
  // Two behaviours on one object, one derived from the other. The order matters: the tests expect
  // GetComponent<Probe>() to give the plain Probe, added first, and ProbeB to have behaviour index
  // 1.
  engine::TemplateRef probeT = TemplateWith("t-probe", [](engine::GameObject& g) {
    g.AddComponent<Probe>();
    g.AddComponent<ProbeB>();
  });
  engine::TemplateRef fixedT = TemplateWith(
      "t-fixed", [](engine::GameObject& g) { g.AddComponent<Probe>(); },
      [](net::NetworkObject& o) { o.allowStateAuthorityOverride = false; });
  void SetUp() override { Probe::journal = &journal; }
  // The journal dies with the fixture, so the static pointer is cleared before that; a probe
  // spawned later would otherwise push into freed memory.
  void TearDown() override { Probe::journal = nullptr; }
  // Returns a plain pointer that keeps nothing alive. A test that goes on after the object is
  // despawned must copy the id or take a Ref first.
  net::NetworkObject* SpawnProbe(Peer& p, const engine::TemplateRef& t) {
    return p.Run([&] { return p.runner->Spawn(t).get(); });
  }
};

TEST_F(NetRunner, SpawnHandlersRunInOrderWithTheStateBeforeSpawnReturns) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  auto* obj = SpawnProbe(host, probeT);
  // No frame has been stepped since the spawn, so both entries prove that the handlers ran inside
  // Spawn, in the order the components were added.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawned a", "spawned b"}));
  auto* a = obj->gameObject().GetComponent<Probe>().get();
  EXPECT_EQ(a->valueAtSpawn, 41);  // the default was in the state before the handler
  // Written before the first step, so the guest's first sight of the object should already hold 7
  // and not the default 41.
  host.Run([&] { a->value = 7; });
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(obj->Id()); }));
  auto* remote = On<Probe>(guest, obj->Id());
  EXPECT_EQ(remote->valueAtSpawn, 7);  // a proxy gets the object with its state, then its handler
  // Two behaviours on two peers: the host's pair came with Spawn, the guest's pair when the object
  // reached it.
  EXPECT_EQ(journal.size(), 4u);
  EXPECT_EQ(obj->gameObject().GetComponent<ProbeB>()->BehaviourIndex(), 1);
}

TEST_F(NetRunner, DespawnIsTheAuthoritysAndCopiesTheStateBack) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  auto* obj = SpawnProbe(host, probeT);
  // Taken while obj is valid; after the despawn the id is what the guest is searched with.
  const auto id = obj->Id();
  auto a = obj->gameObject().GetComponent<Probe>();  // a Ref keeps it readable after its object goes
  host.Run([&] { a->value = 9; });
  // The null test comes first because the lambda also runs in frames where the guest does not have
  // the object yet.
  ASSERT_TRUE(s.Until([&] { return On<Probe>(guest, id) && On<Probe>(guest, id)->value.Get() == 9; }));
  guest.Run([&] { guest.runner->Despawn(*guest.runner->FindObject(id)); });
  EXPECT_TRUE(LogHas(*guest.world, "only the state authority may despawn"));
  // Ten frames of 1/60 s are about 167 ms, enough for three hops of 50 ms. Had the refused despawn
  // been sent after all, its effect would have come back by now.
  s.Step(10);
  ASSERT_NE(guest.runner->FindObject(id), nullptr);
  // Taken before the host despawns, since afterwards FindObject returns null on the guest and the
  // proxy's counters could not be reached.
  auto remote = guest.runner->FindObject(id)->gameObject().GetComponent<Probe>();
  host.Run([&] { host.runner->Despawn(*obj); });
  // After a despawn the networked state is gone: Get() throws, while Backing() still gives the
  // last value, 9, from the behaviour's own memory. The despawn handler has also run by the time
  // Despawn returns, as no frame is stepped in between.
  EXPECT_EQ(a->value.Backing(), 9);
  EXPECT_EQ(a->despawns, 1);
  EXPECT_THROW((void)a->value.Get(), net::InvalidOperationError);
  ASSERT_TRUE(s.Until([&] { return !guest.runner->FindObject(id); }));
  EXPECT_EQ(remote->despawns, 1);
  EXPECT_EQ(remote->value.Backing(), 9);
}

TEST_F(NetRunner, AProxysWriteStaysUntilTheAuthoritysValueChanges) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  auto* obj = SpawnProbe(host, probeT);
  const auto id = obj->Id();
  ASSERT_TRUE(s.Until([&] { return On<Probe>(guest, id); }));
  auto* remote = On<Probe>(guest, id);
  guest.Run([&] { remote->value = 100; });
  // This sends a state change for the same object. If an update rewrote all properties and not
  // just the changed ones, the guest's 100 would fall back to 41 here.
  host.Run([&] { obj->gameObject().GetComponent<ProbeB>()->value = 5; });  // another property changes
  s.Step(20);
  EXPECT_EQ(remote->value.Get(), 100);
  // The proxy's write stays local: the host still holds the default.
  EXPECT_EQ(On<Probe>(host, id)->value.Get(), 41);
  // 42 and not 41, because the authority's value has to change for an update to go out and replace
  // the guest's 100.
  host.Run([&] { obj->gameObject().GetComponent<Probe>()->value = 42; });
  ASSERT_TRUE(s.Until([&] { return remote->value.Get() == 42; }));
  // The sequence on the guest is 41 at the spawn, which raises no change, then 100, then 42. A
  // third count would mean that the update for ProbeB had touched this property too.
  EXPECT_EQ(remote->changes, 2);  // its own write and the authority's, each seen once
}

TEST_F(NetRunner, CallDispatchFollowsTheRules) {
  Peer& host = s.AddPeer();
  const auto rosterT = TemplateWith("t-roster2", [](engine::GameObject& g) { g.AddComponent<Roster>(); });
  s.JoinAll("solo");
  auto* roster = host.Run([&] { return host.runner->Spawn(rosterT)->gameObject().GetComponent<Roster>().get(); });
  // Baseline for the check below. No frame is stepped between the two readings, so background
  // traffic cannot alter the count.
  const auto sent = host.runner->Stats().messagesSent;
  host.Run([&] {
    roster->Register(Name("me"), host.runner->LocalPlayer(), true);  // the authority targets itself: no message
    roster->Say(Name("me"), Chat("alone"));                          // nobody else: no message, body runs
  });
  EXPECT_EQ(host.runner->Stats().messagesSent, sent);
  EXPECT_EQ(roster->heard, (std::vector<std::string>{"me: alone"}));
  // A call that never left the machine still names its sender: the local player, number 1.
  EXPECT_EQ(roster->senders, (std::vector<net::PlayerRef>{net::PlayerRef(1)}));

  // Joins after the calls above were made, so what it knows of them can come from the state alone.
  Peer& guest = s.AddPeer();
  auto j = s.Start(guest, "solo");
  ASSERT_TRUE(s.Until([&] { return j.IsCompleted() && guest.runner->FindObject(roster->Object()->Id()); }));
  auto* remote = On<Roster>(guest, roster->Object()->Id());
  EXPECT_EQ(remote->players->Count(), 1);  // a late joiner gets the last state
  guest.Run([&] { remote->Say(Name("g"), Chat("hi")); });
  // The exact list also shows that "me: alone", said before the guest joined, is not replayed.
  // State reaches a late joiner, earlier calls do not.
  EXPECT_EQ(remote->heard, (std::vector<std::string>{"g: hi"}));  // the caller runs it at once
  // Two entries are "me: alone" from the start of the test and the guest's "g: hi".
  ASSERT_TRUE(s.Until([&] { return roster->heard.size() == 2; }));
  EXPECT_EQ(roster->heard.back(), "g: hi");
}

TEST_F(NetRunner, AuthorityRequestsAreArbitratedByTheService) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  auto* open = SpawnProbe(host, probeT);
  auto* fixed = SpawnProbe(host, fixedT);
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(open->Id()) && guest.runner->FindObject(fixed->Id()); }));
  // Both requests leave in the same frame, so once the first is granted the second has had much
  // the same time to be answered.
  guest.Run([&] {
    guest.runner->FindObject(open->Id())->RequestStateAuthority();
    guest.runner->FindObject(fixed->Id())->RequestStateAuthority();
  });
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(open->Id())->HasStateAuthority(); }));
  // Gives a late grant for the fixed object time to arrive; without it the check that the guest
  // lacks authority could pass merely by being early.
  s.Step(20);
  EXPECT_FALSE(open->HasStateAuthority());
  // Read from the host's own copy: the former authority has learnt who took over. The guest joined
  // second and is player 2.
  EXPECT_EQ(open->StateAuthority(), net::PlayerRef(2));
  EXPECT_FALSE(guest.runner->FindObject(fixed->Id())->HasStateAuthority());
  // The new authority's writes travel now.
  guest.Run([&] { On<Probe>(guest, open->Id())->value = 77; });
  ASSERT_TRUE(s.Until([&] { return open->gameObject().GetComponent<Probe>()->value.Get() == 77; }));
}

TEST_F(NetRunner, SpawnsDuringALoadWaitForIt) {
  const auto config = MenuAndRace([] { engine::CreateGameObject("track"); });
  Peer& host = s.AddPeer(config);
  Peer& guest = s.AddPeer(config);
  // Both worlds begin in scene 0, so an active scene of 1 at a spawn can come only from the load.
  for (Peer* p : {&host, &guest}) p->w().LoadSceneNow(0);
  s.JoinAll("room");
  const auto rosterT = TemplateWith("t-roster3", [](engine::GameObject& g) { g.AddComponent<Roster>(); });
  auto roster = host.Run([&] { return host.runner->Spawn(rosterT)->gameObject().GetComponent<Roster>(); });
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(roster->Object()->Id()); }));
  // Held as a Ref because the load destroys its object; the test still reads the recorded scenes
  // through it afterwards.
  auto guestRoster = guest.runner->FindObject(roster->Object()->Id())->gameObject().GetComponent<Roster>();
  auto op = host.Run([&] {
    auto load = host.runner->LoadScene(1);
    roster->GoToScene(1);  // a call on an object that exists still reaches a loading peer
    return load;
  });
  // The call has started the load but no frame has run, so the operation cannot have finished yet.
  EXPECT_FALSE(op->IsDone());
  ASSERT_TRUE(s.Until([&] { return op->IsDone(); }));
  EXPECT_TRUE(op->IsValid());
  auto* obj = SpawnProbe(host, probeT);  // may reach the guest while it still loads
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(obj->Id()); }));
  // The handler noted scene 1. A spawn that had not waited for the guest's load would have noted
  // 0, the menu.
  EXPECT_EQ(On<Probe>(guest, obj->Id())->activeSceneAtSpawn, 1);
  EXPECT_EQ(guestRoster->scenes, (std::vector<int>{1}));
  // A Ref to a destroyed component tests false although its memory is still there, which is why
  // its scenes could be read just above.
  EXPECT_FALSE(guestRoster);  // the load replaced its scene
  for (Peer* p : {&host, &guest}) {
    EXPECT_EQ(p->events->Count("load start"), 1);
    EXPECT_EQ(p->events->Count("load done"), 1);
  }
  // A refusal comes back as an operation that is not valid, so the caller gets an object to ask
  // and not a null pointer.
  auto bad = guest.Run([&] { return guest.runner->LoadScene(1); });  // not the master
  EXPECT_FALSE(bad->IsValid());
}

TEST_F(NetRunner, ObjectsASceneLoadTookAreUnlinkedEverywhere) {
  const auto config = MenuAndRace();
  Peer& host = s.AddPeer(config);
  Peer& guest = s.AddPeer(config);
  for (Peer* p : {&host, &guest}) p->w().LoadSceneNow(0);
  s.JoinAll("room");
  // No handle to the car's behaviours: their memory goes with the scene.
  const auto sweptT = TemplateWith("t-swept", [](engine::GameObject& g) {
    g.AddComponent<Roster>();
    g.AddComponent<Car>();
  });
  auto* obj = host.Run([&] { return host.runner->Spawn(sweptT).get(); });
  const auto id = obj->Id();
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(id); }));
  // The Ref keeps this one behaviour's memory beyond the load, so the checks below can look at a
  // behaviour that outlived its network object. The Car beside it gets no such Ref.
  auto kept = guest.runner->FindObject(id)->gameObject().GetComponent<Roster>();  // a static would keep it
  auto op = host.Run([&] { return host.runner->LoadScene(1); });
  // Both runners must forget the id. Nobody called Despawn: the objects went because their scene
  // was replaced.
  ASSERT_TRUE(s.Until([&] { return op->IsDone() && !guest.runner->FindObject(id) && !host.runner->FindObject(id); }));
  s.Step(10);
  EXPECT_FALSE(kept->IsSpawned());
  EXPECT_EQ(kept->Runner(), nullptr);
  // The two uses fail differently: reading networked state throws InvalidOperationError, while
  // making a call throws BehaviourNotInitializedError.
  EXPECT_THROW((void)kept->players->Count(), net::InvalidOperationError);
  EXPECT_THROW(kept->Say(Name("a"), Chat("b")), net::BehaviourNotInitializedError);
}

TEST(NetRunnerSweep, NothingReachesAnObjectWhoseEngineObjectWentAway) {
  Sessions s;  // no latency: the call arrives in the frame after the object went
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  const auto rosterT = TemplateWith("t-gone", [](engine::GameObject& g) { g.AddComponent<Roster>(); });
  auto roster = host.Run([&] { return host.runner->Spawn(rosterT)->gameObject().GetComponent<Roster>(); });
  const auto id = roster->Object()->Id();
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(id); }));
  // A Ref from the plain pointer, taken before the object is destroyed, so that heard can still be
  // read at the end.
  auto proxy = On<Roster>(guest, id)->RefAs<Roster>();
  // Destroys the guest's engine object directly, without telling the runner. The host's object and
  // its authority are untouched.
  guest.Run([&] { engine::Destroy(proxy->gameObject()); });
  // The destruction takes effect with the frame, and the host's call is made after it. Stepping
  // further here would lose the case of a call that arrives just after the object went.
  s.Step(1);
  ASSERT_FALSE(proxy);
  host.Run([&] { roster->Say(Name("h"), Chat("late")); });
  s.Step(3);
  EXPECT_TRUE(proxy->heard.empty());
  // The guest's runner has dropped the entry by itself, although the host never despawned the
  // object.
  EXPECT_EQ(guest.runner->FindObject(id), nullptr);
}

TEST_F(NetRunner, TransformsFollowTheirAuthority) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  const auto moverT = TemplateWith("t-mover", [](engine::GameObject& g) { g.AddComponent<net::NetworkTransform>(); });
  auto* obj = host.Run([&] { return host.runner->Spawn(moverT, {1, 0, 2}).get(); });
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(obj->Id()); }));
  auto& remote = guest.runner->FindObject(obj->Id())->gameObject().transform();
  // Exact equality: the proxy starts at the spawn position and does not travel there from the
  // origin.
  EXPECT_EQ(remote.position(), (engine::Vec3{1, 0, 2}));
  host.Run([&] { obj->gameObject().transform().SetPosition({5, 0, -3}); });
  ASSERT_TRUE(s.Until([&] { return remote.position() == engine::Vec3{5, 0, -3}; }));
}

TEST_F(NetRunner, AsyncSpawnCompletesInALaterFrame) {
  Peer& host = s.AddPeer();
  s.JoinAll("room");
  auto op = host.Run([&] { return host.runner->SpawnAsync(probeT); });
  EXPECT_FALSE(op->IsDone());
  // One frame is enough, and the operation must not be done before it, so callers can rely on
  // having time to store the operation before it completes.
  s.Step(1);
  ASSERT_TRUE(op->IsSpawned());
  EXPECT_TRUE(op->Object()->IsValid());
}

TEST_F(NetRunner, ShutdownIsAsynchronousAndFailsWhatIsPending) {
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  // No frame is stepped before the shutdown, so the spawn is still waiting when the runner goes
  // down.
  auto pendingSpawn = host.Run([&] { return host.runner->SpawnAsync(probeT); });
  auto done = host.Run([&] { return host.runner->Shutdown(true, net::ShutdownReason::Error); });
  // Pending work is failed inside the Shutdown call, whereas the task and the callback wait for
  // the next frame.
  EXPECT_EQ(pendingSpawn->status(), net::SpawnOperation::Status::Failed);
  EXPECT_FALSE(done.IsCompleted());
  EXPECT_EQ(host.events->Count("shutdown Error"), 0);  // never inside the call
  s.Step(1);
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_EQ(host.events->Count("shutdown Error"), 1);
  s.Step(2);
  EXPECT_FALSE(host.runner);  // its object went with it
  // The guest hears that player 1 left and takes over as master, being the last player in the
  // room.
  ASSERT_TRUE(s.Until([&] { return guest.events->Count("left 1") == 1; }));
  EXPECT_TRUE(guest.runner->IsMasterClient());
}

TEST_F(NetRunner, LobbyListsSessionsAndRegionsHavePings) {
  Peer& watcher = s.AddPeer();
  Peer& host = s.AddPeer();
  auto regions = watcher.Run([&] { return net::NetworkRunner::GetAvailableRegions(); });
  // A copy of the global settings is changed, so the choice of region applies to this join alone.
  auto joined = watcher.Run([&] {
    net::AppSettings settings = net::AppSettings::Global();
    settings.fixedRegion = "us";
    return watcher.runner->JoinSessionLobby(net::SessionLobby::Shared, "L", nullptr, settings);
  });
  ASSERT_TRUE(s.Until([&] { return joined.IsCompleted() && regions.IsCompleted(); }));
  ASSERT_TRUE(joined.Result().Ok);
  EXPECT_EQ(watcher.runner->LobbyInfo().Region, "us");
  ASSERT_EQ(regions.Result().size(), 3u);
  EXPECT_EQ(regions.Result()[0].RegionCode, "eu");
  EXPECT_EQ(regions.Result()[0].RegionPing, 100);  // one round trip of 2 x 50 ms
  // Joining a lobby with no sessions still delivers one list, an empty one, so a listener can tell
  // "none" from "not known yet".
  ASSERT_EQ(watcher.events->lists.size(), 1u);
  EXPECT_TRUE(watcher.events->lists[0].empty());

  // The host chooses the same region as the watcher, as the session has to appear in the list of a
  // lobby joined in "us".
  auto h = s.Start(host, "visible", 4, [](net::StartGameArgs& a) {
    net::AppSettings settings = net::AppSettings::Global();
    settings.fixedRegion = "us";
    a.customAppSettings = settings;
    a.sessionProperties.Set("gamedata", std::string("{}"));
  });
  ASSERT_TRUE(s.Until([&] { return h.IsCompleted() && watcher.runner->SessionList().size() == 1; }));
  const auto& info = watcher.runner->SessionList()[0];
  EXPECT_EQ(info.Name, "visible");
  EXPECT_EQ(info.Region, "us");
  EXPECT_EQ(info.PlayerCount, 1);
  EXPECT_EQ(info.MaxPlayers, 4);
  EXPECT_TRUE(info.IsOpen);
  EXPECT_TRUE(info.Properties.ContainsKey("gamedata"));
  // Closing changes the entry but does not remove it: the wait below goes on reading index 0 of
  // the list.
  host.Run([&] { host.runner->SetSessionOpen(false); });
  ASSERT_TRUE(s.Until([&] { return !watcher.runner->SessionList()[0].IsOpen; }));
  EXPECT_TRUE(watcher.runner->IsConnectedToServer());
  EXPECT_FALSE(watcher.runner->IsInSession());

  // A start without a name makes an unlisted session of its own.
  auto temp = watcher.Run([&] {
    net::StartGameArgs a;
    a.customLobbyName = "L";
    return watcher.runner->StartGame(a);
  });
  // The runner that sat in the lobby is reused for a session, with no shutdown in between.
  ASSERT_TRUE(s.Until([&] { return temp.IsCompleted(); }));
  ASSERT_TRUE(temp.Result().Ok);
  EXPECT_TRUE(watcher.runner->IsMasterClient());
  EXPECT_EQ(watcher.runner->SessionInfo().PlayerCount, 1);
  EXPECT_FALSE(watcher.runner->SessionInfo().IsVisible);
  // The host's "visible" and the watcher's unnamed session. The second is counted by the service
  // though it is not listed.
  EXPECT_EQ(s.cloud.service().SessionCount(), 2u);
}

}  // namespace

namespace {

// A service that cannot be reached: the connection fails at once.
class Unreachable : public net::ClientTransport {
 public:
  void Send(std::span<const std::byte>) override {}
  void Poll(double, std::vector<net::TransportEvent>& out) override {
    // The loss is reported at the first Poll and never again, so a runner that keeps polling sees
    // one disconnect and not one per frame.
    if (!reported_) out.push_back({net::TransportEvent::Kind::Disconnected, 0, {}});
    reported_ = true;
  }
  bool IsConnected() const override { return false; }
  void Disconnect() override {}
  double Now() const override { return 0; }

 private:
  bool reported_ = false;
};

// Writes the callbacks down as text in the order they come. It is added to the runner's own game
// object and registered nowhere in the tests, so the runner has to find it there.
class FailureEvents : public engine::Component, public net::RunnerCallbacks {
 public:
  std::vector<std::string> lines;
  void OnConnectFailed(net::NetworkRunner&, net::NetAddress, net::NetConnectFailedReason r) override {
    lines.push_back(std::string("connect failed ") + net::ToString(r));
  }
  void OnDisconnectedFromServer(net::NetworkRunner&, net::NetDisconnectReason) override {
    lines.push_back("disconnected");
  }
  void OnShutdown(net::NetworkRunner&, net::ShutdownReason r) override {
    lines.push_back(std::string("shutdown ") + net::ToString(r));
  }
};

TEST(NetRunnerFailures, UnreachableServiceFailsTheStartAndTheRunnerStaysUsable) {
  net::LocalCloud cloud;  // outlives the world and its runner
  support::TestWorld w;
  // Set after the cloud was built, so this factory is the one in force until cloud.Use() below
  // puts the cloud's back.
  net::NetworkRunner::SetTransportFactory([](const net::AppSettings&) { return std::make_unique<Unreachable>(); });
  auto go = engine::CreateGameObject("runner");
  auto runner = go->AddComponent<net::NetworkRunner>();
  auto events = go->AddComponent<FailureEvents>();
  auto start = runner->StartGame(net::StartGameArgs{});
  w.Frames(2);
  ASSERT_TRUE(start.IsCompleted());
  EXPECT_EQ(start.Result().shutdownReason, net::ShutdownReason::ConnectionTimeout);
  // The list is compared whole: a start that never connected reports the failed connection and no
  // shutdown, since nothing was running yet.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"connect failed Timeout"}));
  EXPECT_FALSE(runner->IsRunning());
  auto regions = net::NetworkRunner::GetAvailableRegions();
  w.Frames(2);
  ASSERT_TRUE(regions.IsCompleted());
  EXPECT_TRUE(regions.IsFaulted());  // raised, not an empty list
  // The exception of the failed fetch comes out when the result is read. IsCompleted() alone does
  // not show it, so a caller has to ask IsFaulted() or be ready to catch.
  EXPECT_THROW((void)regions.Result(), std::runtime_error);

  cloud.Use();
  // The same runner, not a new one: the failed start must have left nothing behind that blocks
  // another.
  auto again = runner->StartGame(net::StartGameArgs{});
  ASSERT_TRUE(w.Until([&] { return again.IsCompleted(); }, 100));
  EXPECT_TRUE(again.Result().Ok);
}

// Awaits the region list the way the session manager does.
class RegionAsker : public engine::Component {
 public:
  // Filled from the start, so a list that was kept can be told from one that was emptied or
  // replaced.
  std::vector<net::RegionInfo> regionList{{"old", 5}};
  bool resumed = false;
  engine::Routine Refresh() {
    // When the fetch fails the routine ends at this line. The result goes to a local first and
    // regionList is assigned last, so a failure cannot leave it half changed.
    auto regions = co_await net::NetworkRunner::GetAvailableRegions();
    resumed = true;
    regionList = regions;
  }
};

TEST(NetRunnerFailures, AFailedRegionFetchEndsTheAwaitingRoutineAndKeepsTheOldList) {
  support::TestWorld w;
  net::NetworkRunner::SetTransportFactory([](const net::AppSettings&) { return std::make_unique<Unreachable>(); });
  engine::Ref<RegionAsker> asker;
  {
    engine::BuildScope scope;
    asker = engine::CreateGameObject("menu")->AddComponent<RegionAsker>();
  }
  asker->StartCoroutine(asker->Refresh());
  w.Frames(3);
  EXPECT_FALSE(asker->resumed);
  ASSERT_EQ(asker->regionList.size(), 1u);
  EXPECT_EQ(asker->regionList[0].RegionCode, "old");
  EXPECT_TRUE(LogHas(w, "The region list could not be fetched: no connection to the service"));
}

TEST(NetRunnerFailures, ALostConnectionShutsDownWithError) {
  net::LocalNetwork network;
  // The test holds the server end itself, which lets it answer the start by hand and then drop the
  // connection at a chosen moment.
  auto server = network.Listen();
  support::TestWorld w;
  net::NetworkRunner::SetTransportFactory([&](const net::AppSettings&) { return network.Connect(); });
  auto go = engine::CreateGameObject("runner");
  auto runner = go->AddComponent<net::NetworkRunner>();
  auto events = go->AddComponent<FailureEvents>();
  auto start = runner->StartGame(net::StartGameArgs{});
  std::vector<net::TransportEvent> ev;
  // Polls once a frame until the client has made itself known. All the test needs from the event
  // is the connection to answer on.
  ASSERT_TRUE(w.Until(
      [&] {
        server->Poll(ev);
        return !ev.empty();
      },
      10));
  // The smallest answer that puts the runner in a session: it is player 1, alone, and the master.
  net::proto::StartResult ok;
  ok.localPlayer = 1;
  ok.master = 1;
  ok.players = {1};
  server->Send(ev[0].connection, net::proto::Encode(ok));
  ASSERT_TRUE(w.Until([&] { return start.IsCompleted(); }, 10));
  ASSERT_TRUE(runner->IsInSession());
  server->Disconnect(ev[0].connection);
  w.Frames(3);
  // The order is part of the contract: the lost connection is reported before the shutdown it
  // causes. "connect failed" is absent because the session was already running.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"disconnected", "shutdown Error"}));
  EXPECT_FALSE(runner->IsRunning());
}

}  // namespace

namespace {

using namespace nettest;

TEST(NetRunnerRegions, EachRegionsPingCarriesItsAddedLatency) {
  net::ServiceConfig config;
  // The third region is left out on purpose and serves as the control with no added latency.
  config.regionLatencyMs = {{"eu", 30}, {"us", 90}};
  Sessions s({0.05, 0, 0, 0, 0}, 5, config);
  Peer& p = s.AddPeer();
  auto regions = p.Run([&] { return net::NetworkRunner::GetAvailableRegions(); });
  ASSERT_TRUE(s.Until([&] { return regions.IsCompleted(); }));
  const auto& list = regions.Result();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].RegionCode, "eu");
  EXPECT_EQ(list[2].RegionPing, 100);  // one round trip of 2 x 50 ms
  // Held back by the service until its latency passed, to the next frame.
  EXPECT_GE(list[0].RegionPing, 130);
  EXPECT_LE(list[0].RegionPing, 150);
  EXPECT_GE(list[1].RegionPing, 190);
  EXPECT_LE(list[1].RegionPing, 210);
}

// A service that answers one region's ping twice must not finish the list for the region
// it never answered.
TEST(NetRunnerRegions, ARepeatedPongCountsOnce) {
  net::LocalNetwork network;
  auto server = network.Listen();
  support::TestWorld w;
  net::NetworkRunner::SetTransportFactory([&](const net::AppSettings&) { return network.Connect(); });
  auto regions = net::NetworkRunner::GetAvailableRegions();
  std::vector<net::TransportEvent> ev;
  std::vector<net::proto::RegionPing> pings;
  // Remembered from the requests, because the missing pong is sent much later, outside the loop
  // that sees the events.
  net::ConnectionId fetcher = 0;
  // Plays the service for one frame: answers the request for regions with two names, records the
  // pings and pongs "eu" twice. It returns true once both pings have come in, which ends the wait.
  auto serve = [&] {
    // Emptied each frame so that a request answered earlier is not answered again.
    ev.clear();
    server->Poll(ev);
    for (const auto& e : ev) {
      // Connects and disconnects carry no message to decode.
      if (e.kind != net::TransportEvent::Kind::Received) continue;
      fetcher = e.connection;
      net::proto::RegionPing ping;
      if (net::proto::TypeOf(e.data) == net::proto::Msg::RegionsRequest) {
        server->Send(e.connection, net::proto::Encode(net::proto::Regions{{"eu", "us"}}));
      } else if (net::proto::Decode(e.data, ping)) {
        pings.push_back(ping);
        if (ping.region == "eu")  // answered twice, "us" not at all
          for (int twice = 0; twice < 2; ++twice)
            server->Send(e.connection, net::proto::Encode(net::proto::Pong{ping.token}));
      }
    }
    return pings.size() == 2;
  };
  ASSERT_TRUE(w.Until(serve, 20));
  w.Frames(3);
  // Two pongs have arrived for two regions, so a fetch that merely counted them would be finished
  // here. It has to match tokens and go on waiting for "us".
  EXPECT_FALSE(regions.IsCompleted());
  // The token ties a pong to its ping, so the late answer has to carry the one sent for "us". The
  // order of the pings is not assumed.
  const auto us = std::find_if(pings.begin(), pings.end(), [](const auto& p) { return p.region == "us"; });
  ASSERT_NE(us, pings.end());
  server->Send(fetcher, net::proto::Encode(net::proto::Pong{us->token}));
  ASSERT_TRUE(w.Until([&] { return regions.IsCompleted(); }, 10));
  ASSERT_EQ(regions.Result().size(), 2u);
  EXPECT_EQ(regions.Result()[1].RegionCode, "us");
}

TEST(NetRunnerMatch, AJoinOnlyStartOfAMissingSessionCreatesNothing) {
  Sessions s({0.02, 0, 0, 0, 0}, 5);
  Peer& host = s.AddPeer();
  Peer& other = s.AddPeer();
  // A room name nobody has created; the count of 0 sessions below shows that asking for it did not
  // bring it into being.
  auto missing = s.Start(other, "gone", 4, [](net::StartGameArgs& a) { a.matchMode = net::MatchMode::JoinOnly; });
  ASSERT_TRUE(s.Until([&] { return missing.IsCompleted(); }));
  EXPECT_EQ(missing.Result().shutdownReason, net::ShutdownReason::GameNotFound);
  EXPECT_EQ(missing.Result().ToString(), "Failed: GameNotFound");
  EXPECT_EQ(s.cloud.service().SessionCount(), 0u);
  EXPECT_FALSE(other.runner->IsRunning());

  auto hosted = s.Start(host, "room", 4, [](net::StartGameArgs& a) { a.matchMode = net::MatchMode::CreateOnly; });
  ASSERT_TRUE(s.Until([&] { return hosted.IsCompleted(); }));
  ASSERT_TRUE(hosted.Result().Ok);
  // The same runner that has just failed tries again, now with a name in use. Both failures leave
  // it able to join at the end of the test.
  auto taken = s.Start(other, "room", 4, [](net::StartGameArgs& a) { a.matchMode = net::MatchMode::CreateOnly; });
  ASSERT_TRUE(s.Until([&] { return taken.IsCompleted(); }));
  EXPECT_EQ(taken.Result().shutdownReason, net::ShutdownReason::SessionNameTaken);
  auto joined = s.Start(other, "room", 4, [](net::StartGameArgs& a) { a.matchMode = net::MatchMode::JoinOnly; });
  ASSERT_TRUE(s.Until([&] { return joined.IsCompleted(); }));
  EXPECT_TRUE(joined.Result().Ok);
  // The late joiner is player 2, so its refused attempt to create "room" used up no player number.
  EXPECT_EQ(s.cloud.service().Members("eu", "room"), (std::vector<std::int32_t>{1, 2}));
}

// Marks which world's template made an object.
class MadeBy : public engine::Component {
 public:
  std::string world;
};

TEST(NetRunnerTemplates, EachWorldResolvesItsOwnTemplates) {
  Sessions s;
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  // Makes templates that share one name but mark their objects differently. who is captured by
  // value, as the builder runs long after this call has returned.
  auto made = [](const std::string& who) {
    return engine::MakeTemplate("t-per-world", [who](engine::GameObject& root) {
      root.AddComponent<net::NetworkObject>();
      root.AddComponent<Starter>();
      root.AddComponent<MadeBy>()->world = who;
    });
  };
  const auto hostT = made("host"), guestT = made("guest");
  // The guest does not know the template yet: the object is not created there.
  const auto first = host.Run([&] { return host.runner->Spawn(hostT)->Id(); });
  s.Step(5);
  EXPECT_EQ(guest.runner->FindObject(first), nullptr);
  // The host's spawn succeeds all the same; the guest logs the unknown name and carries on without
  // the object.
  EXPECT_TRUE(LogHas(*guest.world, "unknown template t-per-world"));
  guest.Run([&] { net::NetworkRunner::RegisterTemplate(guestT); });
  // A new spawn, made after the guest registered its template. Its id is looked up on both sides
  // below.
  const auto second = host.Run([&] { return host.runner->Spawn(hostT)->Id(); });
  ASSERT_TRUE(s.Until([&] { return guest.runner->FindObject(second) != nullptr; }));
  // One id, two makers: each peer built the object from the template its own world holds under
  // that name, and not from the host's.
  EXPECT_EQ(guest.runner->FindObject(second)->gameObject().GetComponent<MadeBy>()->world, "guest");
  EXPECT_EQ(host.runner->FindObject(second)->gameObject().GetComponent<MadeBy>()->world, "host");
}

TEST(NetRunnerCut, ACutLinkShutsThatWorldsRunnersDownWithError) {
  Sessions s({0.02, 0, 0, 0, 0}, 5);
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  Peer& watcher = s.AddPeer();
  s.Start(host, "room");
  // The host has to be in the session before the guest starts, so that it is player 1 and the
  // "left 1" below means the host.
  ASSERT_TRUE(s.Until([&] { return host.runner->IsInSession(); }));
  s.Start(guest, "room");
  auto lobby = watcher.Run([&] { return watcher.runner->JoinSessionLobby(net::SessionLobby::Shared, "L"); });
  ASSERT_TRUE(s.Until([&] { return guest.runner->IsInSession() && lobby.IsCompleted(); }));
  s.cloud.Cut(host.w());
  // The watcher is in a lobby and in no session, which checks that a cut link shuts down such a
  // runner as well.
  s.cloud.Cut(watcher.w());
  ASSERT_TRUE(s.Until([&] { return guest.events->Count("left 1") == 1; }, 200));
  s.Step(3);
  EXPECT_EQ(host.events->Count("shutdown Error"), 1);
  EXPECT_FALSE(host.runner->IsRunning());
  EXPECT_EQ(watcher.events->Count("shutdown Error"), 1);
  EXPECT_TRUE(guest.runner->IsMasterClient());
  EXPECT_EQ(guest.events->Count("shutdown Error"), 0);
  // The guest remains player 2 after player 1 has gone: numbers are not handed out anew.
  EXPECT_EQ(s.cloud.service().Members("eu", "room"), (std::vector<std::int32_t>{2}));
}

TEST(NetRunnerCaller, ACallNamingAnotherCallerIsNotSent) {
  Sessions s;
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  s.JoinAll("room");
  const auto entrantT = TemplateWith("t-entrant", [](engine::GameObject& g) { g.AddComponent<Entrant>(); });
  const auto id = host.Run([&] { return host.runner->Spawn(entrantT)->Id(); });
  ASSERT_TRUE(s.Until([&] { return On<Entrant>(guest, id) != nullptr; }));
  const auto sent = guest.runner->Stats().messagesSent;
  // The guest is player 2 but names player 1 as the caller. The call is dropped on the guest's
  // side, which the unchanged message count shows.
  guest.Run([&] { On<Entrant>(guest, id)->Enter(Name("g"), net::CallerRef(net::PlayerRef(1)), true); });
  EXPECT_EQ(guest.runner->Stats().messagesSent, sent);
  EXPECT_TRUE(LogHas(*guest.world, "Entrant.Enter not sent: its caller argument is not the local player"));
  guest.Run([&] { On<Entrant>(guest, id)->Enter(Name("g"), net::CallerRef(net::PlayerRef(2)), true); });
  ASSERT_TRUE(s.Until([&] { return !On<Entrant>(host, id)->entered.empty(); }));
  // Exactly one entry, from the second call. Had the first one travelled, it would stand here
  // before it.
  EXPECT_EQ(On<Entrant>(host, id)->entered, (std::vector<net::PlayerRef>{net::PlayerRef(2)}));
}

}  // namespace

namespace {

using namespace nettest;

// The race set-up of a scene: chooses its car in Start.
class SceneSetup : public engine::Component {
 public:
  bool chosen = false;
  void Start() override { chosen = true; }
};

// A spawner whose first pass needs the scene's set-up to have started.
class SetupSpawner : public net::NetworkBehaviour {
 public:
  bool sawSetUp = false;
  bool ran = false;
  void Spawned() override {
    ran = true;
    auto setup = engine::FindObjectOfType<SceneSetup>();
    // False in two cases: the set-up is not in the active scene, or it is there but its Start has
    // not run yet. Either one means the spawn came too early.
    sawSetUp = setup && setup->chosen;
  }
};

TEST(NetRunnerLoad, HeldSpawnsWaitForTheNewScenesStart) {
  Sessions s;
  const auto config = MenuAndRace([] { engine::CreateGameObject("setup")->AddComponent<SceneSetup>(); });
  Peer& host = s.AddPeer(config);
  Peer& guest = s.AddPeer(config);
  for (Peer* p : {&host, &guest}) p->w().LoadSceneNow(0);
  s.JoinAll("room");
  const auto spawnerT = TemplateWith("t-setup-spawner", [](engine::GameObject& g) { g.AddComponent<SetupSpawner>(); });
  // The guest must know the spawner's template before the spawn arrives, as a world without it
  // creates no object.
  s.ShareTemplates();
  // The master loads and spawns the spawner while the guest is held up: the guest gets
  // the load and the spawn together, and loads with the spawn waiting.
  auto op = host.Run([&] { return host.runner->LoadScene(1); });
  // Steps the host's world alone, which leaves the guest behind with the load and the spawn still
  // to come.
  ASSERT_TRUE(host.world->Until([&] { return op->IsDone(); }, 20));
  const auto id = host.Run([&] { return host.runner->Spawn(spawnerT)->Id(); });
  host.world->Frames(2);
  EXPECT_TRUE(On<SetupSpawner>(host, id)->sawSetUp);
  std::shared_ptr<net::SpawnOperation> early;
  ASSERT_TRUE(s.Until(
      [&] {
        // Runs in every frame of the wait, so early doubles as a flag: the spawn is asked for
        // once, in the first frame seen after the load started.
        if (guest.events->Count("load start") == 1 && !early)
          early = guest.Run([&] { return guest.runner->SpawnAsync(spawnerT); });  // asked mid-load
        return guest.runner->FindObject(id) && early && early->IsDone();
      },
      30));
  // The two checks cover both kinds of held spawn: one received from the host and one asked for by
  // the guest itself during the load.
  EXPECT_TRUE(On<SetupSpawner>(guest, id)->sawSetUp);
  ASSERT_TRUE(early->IsSpawned());
  EXPECT_TRUE(early->Object()->gameObject().GetComponent<SetupSpawner>()->sawSetUp);
}

// One mover, spawned by the host at (1, 0, 2) and seen by the guest. A test moves the host's
// object and watches remote, which is the guest's transform.
class NetTransform : public ::testing::Test {
 protected:
  Sessions s{{0.03, 0.01, 0, 0, 0}, 5};
  engine::TemplateRef moverT =
      TemplateWith("t-mover2", [](engine::GameObject& g) { g.AddComponent<net::NetworkTransform>(); });
  Peer* host = nullptr;
  Peer* guest = nullptr;
  net::NetworkObject* obj = nullptr;
  engine::Transform* remote = nullptr;
  void SetUp() override {
    // This address is used after further calls of AddPeer, so Sessions has to keep its peers in
    // place while it grows.
    host = &s.AddPeer();
    guest = &s.AddPeer();
    s.JoinAll("room");
    obj = host->Run([&] { return host->runner->Spawn(moverT, {1, 0, 2}).get(); });
    // A fatal failure in SetUp makes the test body be skipped, so remote is never used unset.
    ASSERT_TRUE(s.Until([&] { return guest->runner->FindObject(obj->Id()); }));
    remote = &guest->runner->FindObject(obj->Id())->gameObject().transform();
  }
  // Moves the authority's own transform, as game code would. Nothing is checked here, so a test
  // can put in poses that cannot be sent.
  void MoveTo(engine::Vec3 p, engine::Quat q = engine::Quat::Identity()) {
    host->Run([&] { obj->gameObject().transform().SetPositionAndRotation(p, q); });
  }
};

TEST_F(NetTransform, PosesTravelAtAFixedIntervalAndReceiversGlideToThem) {
  const auto sentBefore = host->runner->Stats().messagesSent;
  for (int f = 1; f <= 60; ++f) {  // moving every frame for a second
    // x goes from 1.1 in the first frame to 1 + 0.1 * 60 = 7 in the last, which is where the
    // receiver has to end.
    MoveTo({1.0f + 0.1f * static_cast<float>(f), 0, 2});
    s.Step(1);
  }
  const auto poses = host->runner->Stats().messagesSent - sentBefore;
  // Sixty moves but about ten messages, so poses follow the interval and not the frames.
  EXPECT_GE(poses, 9u);  // ten a second (a ping may add one)
  EXPECT_LE(poses, 12u);
  // Between two poses the receiver stands between them, never beyond.
  std::vector<float> xs;
  // The mover stands still now. Half a second lets the last pose arrive and the glide to it
  // finish.
  for (int f = 0; f < 30; ++f) {
    s.Step(1);
    xs.push_back(remote->position().x);
  }
  // x never goes back, so the receiver did not run past a pose and return to it.
  EXPECT_TRUE(std::ranges::is_sorted(xs));
  EXPECT_FLOAT_EQ(xs.back(), 7.0f);  // and ends on the authority's pose
  const engine::Quat turned = engine::Quat::Euler(0, 90, 0);
  MoveTo({-2.5f, 1, 3}, turned);
  ASSERT_TRUE(s.Until([&] { return remote->position() == engine::Vec3{-2.5f, 1, 3}; }, 120));
  const auto q = remote->rotation();
  // The dot product of two unit quaternions is 1 or -1 when they mean the same rotation, as q and
  // -q do, hence abs. The tolerance allows for what is lost in packing the rotation.
  EXPECT_NEAR(std::abs(q.x * turned.x + q.y * turned.y + q.z * turned.z + q.w * turned.w), 1.0f, 1e-4f);
}

TEST_F(NetTransform, ALateJoinerSeesWhereAStandingObjectIsNow) {
  MoveTo({8, 0, -4});
  // Waits until the pose has been sent and the guest stands on it, so the late peer joins an
  // object at rest.
  ASSERT_TRUE(s.Until([&] { return remote->position() == engine::Vec3{8, 0, -4}; }, 60));
  Peer& late = s.AddPeer();
  auto joined = s.Start(late, "room");
  ASSERT_TRUE(s.Until([&] { return joined.IsCompleted() && late.runner->FindObject(obj->Id()); }));
  // Checked in the frame the object appears: it must be at its present place at once, neither at
  // the spawn point (1, 0, 2) nor gliding from there.
  EXPECT_EQ(late.runner->FindObject(obj->Id())->gameObject().transform().position(), (engine::Vec3{8, 0, -4}));
}

TEST_F(NetTransform, PosesThatCannotBeCarriedAreNeverApplied) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    engine::Vec3 p;
    engine::Quat q;
  };
  // 3e9 is finite, so a test for NaN and infinity alone would let it pass. In the denormal case a
  // component is not zero, yet its square underflows to 0 in float and the length cannot be used
  // to normalise. The rotation cases carry the good position (4, 0, 4), which would show if half a
  // pose were applied.
  const Case cases[] = {
      {"NaN position", {nan, 0, 0}, engine::Quat::Identity()},
      {"infinite position", {0, inf, 0}, engine::Quat::Identity()},
      {"far beyond the range", {3e9f, 0, 0}, engine::Quat::Identity()},
      {"NaN rotation", {4, 0, 4}, {nan, 0, 0, 1}},
      {"zero rotation", {4, 0, 4}, {0, 0, 0, 0}},
      {"denormal rotation", {4, 0, 4}, {1e-40f, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(net::NetworkTransform::Quantise(c.p, c.q)) << c.what;
    MoveTo(c.p, c.q);
    // Half a second covers about five send intervals and the latency, so a pose that was sent
    // would have arrived.
    s.Step(30);
    // The whole pose is refused: even where just the rotation is bad, the receiver stays at the
    // spawn point.
    EXPECT_EQ(remote->position(), (engine::Vec3{1, 0, 2})) << c.what;
    EXPECT_EQ(remote->rotation(), engine::Quat::Identity()) << c.what;
  }
  // A hostile authority writes a pose without a rotation: the receivers drop it.
  host->Run([&] {
    auto& t = *obj->gameObject().GetComponent<net::NetworkTransform>();
    // Without this the component would soon write the transform's own pose over the one set by
    // hand below.
    t.sendInterval = 1000000;  // no more publishing of its own
    net::NetworkTransform::Pose broken;
    // A position away from the present one, so that applying the pose would be seen. The two
    // packed halves of the rotation are zero, which leaves no direction to restore.
    broken.x = 9000;
    broken.xy = broken.zw = 0;
    t.pose = broken;
  });
  s.Step(30);
  EXPECT_EQ(remote->position(), (engine::Vec3{1, 0, 2}));
  // Quantise refuses on the sending side and Restore on the receiving side; this is the second
  // check by itself, on the same pose.
  EXPECT_FALSE(net::NetworkTransform::Restore(net::NetworkTransform::Pose{9000, 0, 0, 0, 0}));
}

}  // namespace
