/*
 * Runs whole game sessions, with several runners joined through one simulated cloud, and checks
 * that the peers end up with the same state, owners and events. The suite is repeated for each
 * link condition, so the tests wait for a result with Until or let time pass with Step instead of
 * expecting it after a fixed exchange. Code acting for a peer mostly goes through that peer's Run.
 * An object is carried between peers as its network id, and each peer looks up its own copy.
 */
#include <gtest/gtest.h>

#include "RawPeer.h"
#include "SessionHarness.h"

namespace {

using namespace nettest;

struct Conditions {
  const char* name;
  net::LinkConditions link;
};
// GoogleTest finds this by its name and argument type and uses it to show a readable parameter in
// failure messages.
void PrintTo(const Conditions& c, std::ostream* os) { *os << c.name; }

// Each entry gives one full run of the suite, from an undisturbed link to one that loses,
// duplicates and reorders.
const Conditions kConditions[] = {
    {"clean", {}},
    {"latency50jitter", {0.05, 0.02, 0, 0, 0}},
    {"loss5dupReorder", {0.01, 0.005, 0.05, 0.05, 0.1}},
};

// Holds the simulated session and the object templates, all built anew for each test and
// condition. Peers join in the order they are added, so peers[0] becomes player 1 and the master,
// peers[1] player 2, and so on.
class NetSession : public ::testing::TestWithParam<Conditions> {
 protected:
  Sessions s{GetParam().link, 7};
  engine::TemplateRef rosterT = TemplateWith("t-roster", [](engine::GameObject& g) { g.AddComponent<Roster>(); });
  // Marked as a master object, so it follows the master role when the holder leaves.
  engine::TemplateRef starterT = TemplateWith(
      "t-starter", [](engine::GameObject& g) { g.AddComponent<Starter>(); },
      [](net::NetworkObject& o) { o.isMasterObject = true; });
  engine::TemplateRef carT = TemplateWith("t-car", [](engine::GameObject& g) {
    g.AddComponent<Car>();
    g.AddComponent<CarInput>();
  });

  void ThreePeers() {
    s.AddPeer();
    s.AddPeer();
    s.AddPeer();
    s.JoinAll("room");
  }
  // The spawning peer also becomes the input holder, through the last argument. The id is returned
  // rather than the object because the pointer is meaningful on this peer alone.
  net::NetworkId SpawnOn(Peer& p, const engine::TemplateRef& t) {
    return p.Run([&] { return p.runner->Spawn(t, {}, engine::Quat::Identity(), p.runner->LocalPlayer())->Id(); });
  }
  // Compares each copy word for word with the one on peers[0]. A peer that does not have the
  // object yet makes the result false, so waiting on this also waits for the spawn to arrive.
  bool EverywhereSame(net::NetworkId id) {
    net::NetworkObject* first = s.peers[0]->runner->FindObject(id);
    if (!first) return false;
    for (auto& p : s.peers) {
      net::NetworkObject* o = p->runner->FindObject(id);
      if (!o || !std::ranges::equal(o->StateWords(), first->StateWords())) return false;
    }
    return true;
  }
};

TEST_P(NetSession, HostAndJoinersAgreeOnPlayersMasterAndState) {
  ThreePeers();
  Peer& host = *s.peers[0];
  const auto roster = SpawnOn(host, rosterT);
  std::vector<net::NetworkId> cars;
  for (auto& p : s.peers) {
    // Each peer spawns its own car and so may write its fields; the roster, by contrast, is held
    // by the host and changed through calls.
    const auto id = SpawnOn(*p, carT);
    cars.push_back(id);
    p->Run([&] {
      Car* car = On<Car>(*p, id);
      car->driver = Name("driver" + net::Str(p->runner->LocalPlayer()));
      car->id = p->runner->LocalPlayer().PlayerId();
      car->lapBegin = 1.25;
    });
  }
  // The roster must have reached a peer before that peer can call Register on it.
  ASSERT_TRUE(s.Until([&] {
    for (auto& p : s.peers)
      if (!On<Roster>(*p, roster)) return false;
    return true;
  }));
  for (auto& p : s.peers)
    p->Run([&] {
      On<Roster>(*p, roster)->Register(Name("p" + net::Str(p->runner->LocalPlayer())), p->runner->LocalPlayer(), true);
    });
  ASSERT_TRUE(s.Until([&] {
    if (!EverywhereSame(roster)) return false;
    for (auto id : cars)
      if (!EverywhereSame(id)) return false;
    // Equal copies are not enough, as they are also equal before the first registration arrives.
    // The count of three makes sure all calls were handled.
    return On<Roster>(host, roster)->players->Count() == 3;
  }));
  for (auto& p : s.peers) {
    EXPECT_EQ(p->runner->ActivePlayers(),
              (std::vector<net::PlayerRef>{net::PlayerRef(1), net::PlayerRef(2), net::PlayerRef(3)}));
    EXPECT_EQ(p->runner->MasterClient(), net::PlayerRef(1));
    EXPECT_EQ(p->runner->IsMasterClient(), p.get() == &host);
    EXPECT_EQ(p->runner->SessionInfo().PlayerCount, 3);
    auto entry = On<Roster>(*p, roster)->players->TryGet(Name("p3"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->playerID, 3);
    EXPECT_EQ(On<Car>(*p, cars[1])->driver.Get(), Name("driver2"));
  }
  // The body read the sending player; the host's own call ran without a message.
  auto senders = On<Roster>(host, roster)->senders;
  EXPECT_EQ(senders.front(), net::PlayerRef(1));  // ran at once, before any message arrived
  // The two joiners' calls may arrive in either order, so the list is sorted once the host's first
  // place has been checked.
  std::sort(senders.begin(), senders.end());
  EXPECT_EQ(senders, (std::vector<net::PlayerRef>{net::PlayerRef(1), net::PlayerRef(2), net::PlayerRef(3)}));
  // Proves that the lossy run really lost packets and recovered them, so the agreement above was
  // reached under the intended condition.
  if (GetParam().link.loss > 0) {
    EXPECT_GT(s.cloud.network().stats().resent, 0u);
  }
  // Joined events on every peer, the local join included.
  EXPECT_EQ(s.peers[2]->events->Count("joined 1") + s.peers[2]->events->Count("joined 2") +
                s.peers[2]->events->Count("joined 3"),
            3);
  EXPECT_EQ(host.events->Count("joined 1"), 1);
}

TEST_P(NetSession, ChangeCallbackFiresOncePerChangeOnEveryPeer) {
  ThreePeers();
  Peer& host = *s.peers[0];
  const auto id = SpawnOn(host, starterT);
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(id); }));
  for (int v = 1; v <= 5; ++v) {
    host.Run([&] { On<Starter>(host, id)->count = v; });
    // Gives each value time to reach the others before the next is written, so that the peers see
    // five separate changes and not a later value in place of an earlier one.
    s.Step(40);
  }
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(id); }));
  for (auto& p : s.peers) {
    EXPECT_EQ(On<Starter>(*p, id)->countChanges, 5);
    EXPECT_EQ(On<Starter>(*p, id)->count.Get(), 5);
  }
}

// Two barriers are tested in turn: the runner's own check, which writes a notice and sends
// nothing, and the service's check, reached by a raw peer that bypasses the runner.
TEST_P(NetSession, ForgedAuthorityOnlyCallIsDroppedByTheService) {
  ThreePeers();
  Peer& host = *s.peers[0];
  const auto id = SpawnOn(host, starterT);
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(id); }));
  // A peer without authority asks politely: refused locally with a notice.
  Peer& guest = *s.peers[1];
  guest.Run([&] { On<Starter>(guest, id)->Go(); });
  EXPECT_TRUE(LogHas(*guest.world, "Starter.Go not sent: the local peer may not send it"));
  // A hostile peer in the same session sends the message anyway.
  RawPeer hostile(s.cloud);
  auto join = Start("room");
  join.region.clear();
  hostile.Send(join);
  auto joined = hostile.Await<net::proto::StartResult>();
  ASSERT_TRUE(joined);
  ASSERT_EQ(net::ShutdownReasonFromCode(joined->reason), net::ShutdownReason::Ok);
  // Lets the traffic of the new arrival settle before the counter is saved.
  s.Step(30);
  const auto refused = s.cloud.service().stats().refused;
  // The payload is empty because Go takes no arguments, so the sender's lack of authority is what
  // the service objects to.
  hostile.Send(net::proto::Call{{id, 0, 2}, {}});
  hostile.Pump();
  s.Step(60);
  EXPECT_EQ(s.cloud.service().stats().refused, refused + 1);
  for (auto& p : s.peers) EXPECT_EQ(On<Starter>(*p, id)->goes, 0);
  // The authority's own call runs everywhere, once.
  host.Run([&] { On<Starter>(host, id)->Go(); });
  ASSERT_TRUE(s.Until([&] {
    for (auto& p : s.peers)
      if (On<Starter>(*p, id)->goes != 1) return false;
    return true;
  }));
  // A duplicate would come later than the first copy. Waiting on before the second check is what
  // turns "at least once" into "once".
  s.Step(30);
  for (auto& p : s.peers) EXPECT_EQ(On<Starter>(*p, id)->goes, 1);
}

TEST_P(NetSession, NewMasterHoldsTheObjectsBeforeTheLeftEvent) {
  ThreePeers();
  Peer& host = *s.peers[0];
  const auto starter = SpawnOn(host, starterT);  // master-held
  const auto car = SpawnOn(host, carT);          // moves to the master when its authority leaves
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(starter) && EverywhereSame(car); }));
  // Filled inside the left event, since checks made afterwards would pass even if authority moved
  // later than the event.
  struct Seen {
    bool master = false, starterAuthority = false, carAuthority = false, carInput = false;
    net::PlayerRef carInputHolder;
    int authorityEvents = 0;
  };
  // Indexed like s.peers; slot 0 stays unused because the host is the one leaving.
  Seen seen[3];
  for (int i = 1; i < 3; ++i) {
    Peer& p = *s.peers[static_cast<size_t>(i)];
    // The index is captured by value, as the loop variable is gone by the time the event fires.
    p.events->onLeft = [&, i](net::NetworkRunner& r, net::PlayerRef) {
      seen[i].master = r.IsMasterClient();
      seen[i].starterAuthority = r.FindObject(starter)->HasStateAuthority();
      seen[i].carAuthority = r.FindObject(car)->HasStateAuthority();
      seen[i].carInput = r.FindObject(car)->HasInputAuthority();
      seen[i].carInputHolder = r.FindObject(car)->InputAuthority();
      seen[i].authorityEvents = On<Starter>(*s.peers[static_cast<size_t>(i)], starter)->authorityChanges;
    };
  }
  host.Run([&] { host.runner->Shutdown(false, net::ShutdownReason::Ok); });
  ASSERT_TRUE(
      s.Until([&] { return s.peers[1]->events->Count("left 1") == 1 && s.peers[2]->events->Count("left 1") == 1; }));
  EXPECT_TRUE(seen[1].master);
  EXPECT_TRUE(seen[1].starterAuthority);
  EXPECT_TRUE(seen[1].carAuthority);
  EXPECT_TRUE(seen[1].carInput);  // the new master publishes the inputs of what it took over
  // Already 1 within the left event, so the authority callback ran first.
  EXPECT_EQ(seen[1].authorityEvents, 1);
  EXPECT_FALSE(seen[2].carInput);
  EXPECT_EQ(seen[2].carInputHolder, net::PlayerRef(2));
  EXPECT_FALSE(seen[2].master);
  EXPECT_FALSE(seen[2].starterAuthority);
  EXPECT_EQ(seen[2].authorityEvents, 1);  // the event runs on every peer holding the object
  EXPECT_EQ(s.peers[2]->runner->MasterClient(), net::PlayerRef(2));
  EXPECT_EQ(On<Car>(*s.peers[2], car)->authorityChanges, 1);
  // The shutdown event came once, in a later frame; the runner can start again.
  EXPECT_EQ(host.events->Count("shutdown Ok"), 1);
  auto again = s.Start(host, "second");
  ASSERT_TRUE(s.Until([&] { return again.IsCompleted(); }));
  EXPECT_TRUE(again.Result().Ok);
}

// The host keeps the state of a car whose inputs belong to player 3. After that player leaves,
// both remaining peers must name the host as input holder too, with no state authority event.
TEST_P(NetSession, AnInputHolderLeavingMovesOnlyTheInputs) {
  ThreePeers();
  Peer& host = *s.peers[0];
  Peer& driver = *s.peers[2];
  const net::PlayerRef driverPlayer = driver.runner->LocalPlayer();
  const auto car = host.Run([&] { return host.runner->Spawn(carT, {}, engine::Quat::Identity(), driverPlayer)->Id(); });
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(car); }));
  ASSERT_EQ(driver.runner->FindObject(car)->InputAuthority(), driverPlayer);
  driver.Run([&] { driver.runner->Shutdown(false, net::ShutdownReason::Ok); });
  const std::string left = "left " + std::to_string(driverPlayer.PlayerId());
  ASSERT_TRUE(s.Until([&] { return host.events->Count(left) == 1 && s.peers[1]->events->Count(left) == 1; }));
  // Extra time in which an unwanted authority change would still show up before the counts are
  // read.
  s.Step(10);
  for (size_t i = 0; i < 2; ++i) {
    net::NetworkObject* o = s.peers[i]->runner->FindObject(car);
    ASSERT_TRUE(o) << "peer " << i;
    EXPECT_EQ(o->InputAuthority(), host.runner->LocalPlayer()) << "peer " << i;
    EXPECT_EQ(o->StateAuthority(), host.runner->LocalPlayer()) << "peer " << i;
    EXPECT_EQ(On<Car>(*s.peers[i], car)->authorityChanges, 0) << "peer " << i;  // the state stayed where it was
  }
}

// Follows a refusal up to the caller of Start: the result carries the reason, and the same runner
// can then start a session of its own.
TEST_P(NetSession, RefusedJoinsFailWithTheirReasonAndTheRunnerStaysUsable) {
  struct Case {
    const char* what;
    std::function<void(net::StartGameArgs&)> host;
    // Called directly, so a row with nothing to do needs an empty lambda; calling an empty
    // std::function would throw. The two argument editors are merely handed to Start and may be
    // left empty.
    std::function<void(Peer&)> afterHost;
    std::function<void(net::StartGameArgs&)> join;
    net::ShutdownReason reason;
  };
  const Case cases[] = {
      {"full", [](net::StartGameArgs& a) { a.playerCount = 1; }, [](Peer&) {}, {}, net::ShutdownReason::GameIsFull},
      {"closed",
       {},
       [](Peer& h) { h.Run([&] { h.runner->SetSessionOpen(false); }); },
       {},
       net::ShutdownReason::GameClosed},
      {"wrong credential", [](net::StartGameArgs& a) { a.credential = "right-digest"; }, [](Peer&) {},
       [](net::StartGameArgs& a) { a.credential = "wrong-digest"; }, net::ShutdownReason::InvalidCredentials},
  };
  Peer& host = s.AddPeer();
  Peer& guest = s.AddPeer();
  int n = 0;
  for (const auto& c : cases) {
    const std::string room = "room" + std::to_string(n++);
    auto h = s.Start(host, room, 4, c.host);
    ASSERT_TRUE(s.Until([&] { return h.IsCompleted(); }));
    ASSERT_TRUE(h.Result().Ok);
    c.afterHost(host);
    // Time for the host's change, such as closing the session, to take effect before the guest
    // tries to join.
    s.Step(20);
    auto j = s.Start(guest, room, 4, c.join);
    ASSERT_TRUE(s.Until([&] { return j.IsCompleted(); })) << c.what;
    EXPECT_FALSE(j.Result().Ok) << c.what;
    EXPECT_EQ(j.Result().shutdownReason, c.reason) << c.what;
    EXPECT_EQ(j.Result().ToString(), std::string("Failed: ") + net::ToString(c.reason));
    EXPECT_FALSE(guest.runner->IsInSession());
    // Still usable: it can start a session of its own.
    auto own = s.Start(guest, room + "-own");
    ASSERT_TRUE(s.Until([&] { return own.IsCompleted(); }));
    EXPECT_TRUE(own.Result().Ok) << c.what;
    // Both runners are used again in the next row, so their shutdowns must be complete before it
    // begins.
    for (Peer* p : {&host, &guest}) {
      auto done = p->Run([&] { return p->runner->Shutdown(false); });
      ASSERT_TRUE(s.Until([&] { return done.IsCompleted(); }));
    }
  }
  // Both credentials contain "digest", so one search covers the right and the wrong one.
  for (const auto& line : guest.world->LogLines()) EXPECT_EQ(line.find("digest"), std::string::npos);
}

// The timer is stored as a target tick in replicated state, so each peer can judge expiry by
// itself and must arrive at the same tick.
TEST_P(NetSession, TickTimersExpireOnTheSameTickEverywhere) {
  ThreePeers();
  Peer& host = *s.peers[0];
  const auto id = SpawnOn(host, starterT);
  ASSERT_TRUE(s.Until([&] { return EverywhereSame(id); }));
  std::int32_t target = 0;
  host.Run([&] {
    auto* st = On<Starter>(host, id);
    st->timer = net::TickTimer::CreateFromSeconds(*host.runner, 1.5f);
    target = st->timer.Get().TargetTick();
    // 1.5 seconds at 60 ticks per second gives 90. The check sits in the same Run as the creation,
    // before another tick can pass.
    EXPECT_EQ(st->timer.Get().RemainingTicks(*host.runner), 90);
  });
  ASSERT_TRUE(s.Until([&] {
    for (auto& p : s.peers)
      if (!On<Starter>(*p, id)->expiredAt) return false;
    return true;
  }));
  for (auto& p : s.peers) {
    EXPECT_EQ(On<Starter>(*p, id)->expiredAt, target);
    p->Run([&] {
      const net::TickTimer t = On<Starter>(*p, id)->timer;
      EXPECT_TRUE(t.Expired(*p->runner));
      EXPECT_EQ(t.RemainingTime(*p->runner), 0.0f);
      // A timer that was never set yields an empty value, which differs from the 0.0 of one that
      // has expired.
      EXPECT_FALSE(net::TickTimer::None().RemainingTime(*p->runner));
    });
  }
}

// The condition's name becomes part of the test name, where GoogleTest accepts letters, digits and
// underscores, so new entries must keep to these and be unique.
INSTANTIATE_TEST_SUITE_P(Conditions, NetSession, ::testing::ValuesIn(kConditions),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
