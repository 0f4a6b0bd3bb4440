/*
 * Runs several network peers inside one test process, each with its own engine world and runner,
 * joined through one in-process cloud. A test makes templates, adds peers, starts them into a
 * session, then steps all worlds together and reads what each peer's recorder wrote down.
 * Templates sit in one process-wide list; every step first hands the new ones to the peers, so a
 * template made between steps is registered before the next frame runs. Creating a runner and
 * starting it both happen inside that peer's own world.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestBehaviours.h"
#include "engine/Engine.h"
#include "net/LocalCloud.h"
#include "support/TestWorld.h"

namespace nettest {

// Writes the runner's events as text lines.
class Recorder : public engine::Component, public net::RunnerCallbacks {
 public:
  std::vector<std::string> lines;
  // The hooks are optional and run after the line is recorded, so whatever a hook causes is logged
  // after the event that caused it.
  std::function<void(net::NetworkRunner&, net::PlayerRef)> onLeft;
  std::function<void(net::NetworkRunner&, net::PlayerRef)> onJoined;
  // Holds a full copy of the list for each update, oldest first, so a test can compare successive
  // updates.
  std::vector<std::vector<net::SessionInfo>> lists;

  void OnPlayerJoined(net::NetworkRunner& r, net::PlayerRef p) override {
    lines.push_back("joined " + net::Str(p));
    if (onJoined) onJoined(r, p);
  }
  void OnPlayerLeft(net::NetworkRunner& r, net::PlayerRef p) override {
    lines.push_back("left " + net::Str(p));
    if (onLeft) onLeft(r, p);
  }
  void OnShutdown(net::NetworkRunner&, net::ShutdownReason reason) override {
    lines.push_back(std::string("shutdown ") + net::ToString(reason));
  }
  void OnSessionListUpdated(net::NetworkRunner&, const std::vector<net::SessionInfo>& l) override {
    lists.push_back(l);
  }
  void OnConnectedToServer(net::NetworkRunner&) override { lines.push_back("connected"); }
  void OnSceneLoadStart(net::NetworkRunner&) override { lines.push_back("load start"); }
  void OnSceneLoadDone(net::NetworkRunner&) override { lines.push_back("load done"); }
  // Matches whole lines only: "joined" does not count a line that also carries a player.
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// The world is declared first and so destroyed last, after the references to objects living in it.
struct Peer {
  std::unique_ptr<support::TestWorld> world;
  engine::Ref<net::NetworkRunner> runner;
  engine::Ref<Recorder> events;
  engine::World& w() { return world->world(); }
  template <class F>
  decltype(auto) Run(F&& f) {
    // With decltype(auto) the result keeps its exact type, so a callable that returns a reference
    // is not turned into a copy.
    return w().Run(std::forward<F>(f));
  }
};

// Every template the tests made, in order: peers register them all, as the game's content
// registers its networked templates on every peer.
inline std::vector<engine::TemplateRef>& KnownTemplates() {
  // Lives until the process ends, so templates from earlier tests in the same run are registered
  // on later peers too.
  static std::vector<engine::TemplateRef> known;
  return known;
}

inline engine::TemplateRef TemplateWith(const std::string& name, std::function<void(engine::GameObject&)> add,
                                        std::function<void(net::NetworkObject&)> settings = {}) {
  // Both callables are captured by value, because the template may be built after this function
  // has returned.
  auto t = engine::MakeTemplate(name, [add, settings](engine::GameObject& root) {
    // The network object goes on first, so that `settings` can adjust it and the behaviours from
    // `add` join a root that already has it.
    auto obj = root.AddComponent<net::NetworkObject>();
    if (settings) settings(*obj);
    add(root);
  });
  KnownTemplates().push_back(t);
  return t;
}

// Several peers, each a world with a runner, over one in-process cloud.
class Sessions {
 public:
  explicit Sessions(net::LinkConditions conditions = {}, std::uint32_t seed = 3, net::ServiceConfig config = {})
      : cloud(seed, conditions, std::move(config)) {}
  // A vector leaves the order in which it destroys its elements open, so the peers are popped one
  // by one. The cloud is still alive while they close.
  ~Sessions() {
    while (!peers.empty()) peers.pop_back();  // worlds close in reverse order
  }

  Peer& AddPeer(engine::WorldConfig config = {}) {
    auto p = std::make_unique<Peer>();
    p->world = std::make_unique<support::TestWorld>(config);
    p->Run([&] {
      // Runs inside the new peer's world and before its runner exists, so the runner is created
      // with this cloud already in use.
      cloud.Use();
      auto go = engine::CreateGameObject("runner");
      // Keeps the runner and its recorder through the scene loads that a session makes.
      engine::DontDestroyOnLoad(*go);
      p->runner = go->AddComponent<net::NetworkRunner>();
      p->events = go->AddComponent<Recorder>();
      for (const auto& t : KnownTemplates()) net::NetworkRunner::RegisterTemplate(t);
    });
    // Peers are held by pointer, so the reference returned here stays valid when later peers make
    // the vector grow.
    peers.push_back(std::move(p));
    return *peers.back();
  }

  // Registers the templates made since the last step on every peer.
  void ShareTemplates() {
    const auto& known = KnownTemplates();
    // `shared_` counts the templates already handed out. If it is 3 and two more are made, entries
    // 3 and 4 go to every peer and it becomes 5; the next step then has nothing to do. It advances
    // even with no peers, since AddPeer registers the whole list.
    for (; shared_ < known.size(); ++shared_)
      for (auto& p : peers) p->Run([&] { net::NetworkRunner::RegisterTemplate(known[shared_]); });
  }

  void Step(int frames = 1) {
    // Happens once before the batch, so a template made while the frames run waits for the next
    // Step.
    ShareTemplates();
    std::vector<support::TestWorld*> ws;
    for (auto& p : peers) ws.push_back(p->world.get());
    support::StepAll(ws, frames);
  }
  // Steps until `done`; false when `maxFrames` ran out.
  bool Until(const std::function<bool()>& done, int maxFrames = 2000) {
    // The condition is tested before each frame, so one that already holds costs no step. The test
    // after the loop catches a condition that the last permitted frame made true.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  net::Task<net::StartGameResult> Start(Peer& p, const std::string& session, int players = 4,
                                        std::function<void(net::StartGameArgs&)> edit = {}) {
    return p.Run([&] {
      net::StartGameArgs args;
      args.sessionName = session;
      args.playerCount = players;
      args.customLobbyName = "L";
      // Runs last, so it can override any of the values set above, the lobby name included.
      if (edit) edit(args);
      return p.runner->StartGame(args);
    });
  }
  // Starts every peer into `session` in turn, each waiting for the one before.
  void JoinAll(const std::string& session, int players = 4) {
    // A failed ASSERT leaves only this function, not the calling test, which goes on unless it
    // checks for the failure itself.
    for (auto& p : peers) {
      auto t = Start(*p, session, players);
      ASSERT_TRUE(Until([&] { return t.IsCompleted(); })) << "start of " << session;
      ASSERT_TRUE(t.Result().Ok) << t.Result().ToString();
    }
    // A finished start says nothing about what the other peers have seen, so this waits until each
    // runner counts all of them.
    ASSERT_TRUE(Until([&] {
      for (auto& p : peers)
        if (p->runner->ActivePlayers().size() != peers.size()) return false;
      return true;
    }));
  }

  net::LocalCloud cloud;
  std::vector<std::unique_ptr<Peer>> peers;

 private:
  // Starts at the current size because templates made before this object reach each peer through
  // AddPeer.
  size_t shared_ = KnownTemplates().size();
};

// A build of a menu (0) and a race scene (1) that `buildRace` fills.
inline engine::WorldConfig MenuAndRace(std::function<void()> buildRace = [] {}) {
  engine::WorldConfig config;
  auto list = std::make_shared<engine::BuildList>();
  list->push_back({0, "menu", [] {}});
  list->push_back({1, "race", std::move(buildRace)});
  config.buildList = list;
  return config;
}

// A substring is enough here, unlike Recorder::Count.
inline bool LogHas(support::TestWorld& w, const std::string& part) {
  for (const auto& line : w.LogLines())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// The object of `id` on a peer, as behaviour T (null when absent).
template <class T>
T* On(Peer& p, net::NetworkId id) {
  // Gives null both when the peer lacks the object and when the object has no T. The pointer owns
  // nothing, so look it up again after steps that may remove the object.
  net::NetworkObject* obj = p.runner->FindObject(id);
  return obj ? obj->gameObject().GetComponent<T>().get() : nullptr;
}

}  // namespace nettest
