/*
 * Builds several complete game worlds inside one test and steps them in turn, so that a test can
 * play an online race and look at it from each peer. OnlineRaceGame owns the cloud and the peers;
 * its Start adds one peer per player, joins them to one session, closes that session and has the
 * first peer load the map. After that, frames pass through Step or Until. RacePeer wraps one
 * world, and its accessors enter that world with Run before they touch the game's static
 * instances, so the answer belongs to that peer and not to another.
 */
#pragma once
// Online races between full game worlds (the real build list and race scenes) on one
// in-process cloud. The session is started straight on each world's runner, so a race test
// reaches the grid in a few frames; the menus and lobby have their own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "content/build/GameBuild.h"
#include "content/multiplayer/NetworkTemplates.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "multiplayer/MultiplayerSetup.h"
#include "multiplayer/VehicleNetwork.h"
#include "net/LocalCloud.h"
#include "net/NetworkRunner.h"
#include "race/LapTimeText.h"
#include "race/OnlineRace.h"
#include "race/RaceEndItem.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "racer/Autopilot.h"
#include "support/TestWorld.h"
#include "vehicle/AIDriver.h"

namespace racetest {

using onlinetest::Condition;

// Hands a departure to the running race, as the session manager does.
class LeftForwarder : public engine::Component, public net::RunnerCallbacks {
 public:
  // With no current race manager the departure is dropped; nothing is kept for a race that starts
  // later.
  void OnPlayerLeft(net::NetworkRunner&, net::PlayerRef player) override {
    if (auto race = game::OnlineRace::RaceManager()) race->PlayerLeftGame(player);
  }
};

struct Row {
  // These are the texts as the result table shows them, so the tables of two peers can be compared
  // with == without parsing times or rewards.
  std::string position, name, time, reward;
  bool operator==(const Row&) const = default;
};

// Found by gtest through the namespace of Row, so a failed comparison prints the texts instead of
// raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.position << " " << r.name << " " << r.time << " " << r.reward;
}

// One game process of the race.
class RacePeer {
 public:
  RacePeer(std::string name, engine::WorldConfig config) : name_(std::move(name)), world_(std::move(config)) {}

  const std::string& name() const { return name_; }
  support::TestWorld& test() { return world_; }
  engine::World& w() { return world_.world(); }
  template <class F>
  decltype(auto) Run(F&& f) {
    return w().Run(std::forward<F>(f));
  }

  // Both refs are filled in by OnlineRaceGame::AddPeer. A RacePeer built on its own has neither,
  // so player() and Leave() need AddPeer first.
  engine::Ref<net::NetworkRunner> runner;
  engine::Ref<game::GameManager> wallet;
  // Only the frame loop in OnlineRaceGame::Step looks at this. A halted peer is still asked by
  // Racing and the All checks, so its unchanged state can hold them back.
  bool stepping = true;  // false: the world stands still (a slow or frozen machine)

  game::GameData& data() {
    return *Run([] { return game::GameDataAsset(); });
  }
  std::int64_t coins() { return data().DefaultCoin; }
  net::PlayerRef player() {
    return Run([&] { return runner->LocalPlayer(); });
  }
  engine::Ref<game::MultiplayerSetup> setup() {
    return Run([] { return game::MultiplayerSetup::Instance.Get(); });
  }
  engine::Ref<game::MultiplayerRaceManagement> manager() {
    return Run([] { return game::MultiplayerRaceManagement::instance.Get(); });
  }
  engine::Ref<game::SceneInitializer> scene() {
    return Run([] { return game::SceneInitializer::Instance.Get(); });
  }
  engine::Ref<game::RaceUI> hud() {
    return Run([] { return game::RaceUI::instance.Get(); });
  }
  bool InRace() {
    const auto s = setup();
    return s && s->IsSpawned() && s->myCar;
  }
  // A networked property throws when it is read before its object has spawned, so a missing or
  // unspawned setup reads as Waiting. Tests can therefore poll this from the first frame on.
  game::RaceState state() {
    const auto s = setup();
    return s && s->IsSpawned() ? s->state.Get() : game::RaceState::Waiting;
  }
  // Reads the race manager's car, while InRace looks at the one in the setup. The result is empty
  // both without a manager and while the manager has no car.
  engine::Ref<game::MultiVehicle> myCar() {
    const auto m = manager();
    return m ? m->myCar : engine::Ref<game::MultiVehicle>{};
  }
  // The networked cars this peer has, by network id.
  std::map<net::NetworkId, engine::Ref<game::MultiVehicle>> cars() {
    return Run([] {
      std::map<net::NetworkId, engine::Ref<game::MultiVehicle>> out;
      // Cars that have not spawned are left out, because they have no network object to take an id
      // from.
      for (auto& car : engine::FindObjectsOfType<game::MultiVehicle>())
        if (car->IsSpawned()) out[car->Object()->Id()] = car;
      return out;
    });
  }
  std::vector<Row> rows() {
    return Run([&] {
      std::vector<Row> out;
      const auto ui = game::RaceUI::instance.Get();
      // No HUD or no result holder gives an empty table instead of a failure, so RowsEverywhere
      // can be polled before there are any results.
      if (!ui || !ui->raceEndDataHolder) return out;
      for (auto& item : ui->raceEndDataHolder->GetComponentsInChildren<game::RaceEndItem>(true))
        out.push_back({item->position->text, item->playername->text, item->time->text, item->reward->text});
      return out;
    });
  }
  // Lets the local car drive itself through its on-screen controls.
  void Drive() {
    Run([&] { racer::Autopilot::TakeOver(); });
  }
  // The peer stays in the game's list and goes on being stepped; Racing leaves it out once its
  // runner no longer reports running.
  void Leave() {
    Run([&] { runner->Shutdown(false, net::ShutdownReason::Ok); });
  }
  // Counts log lines, not occurrences: a line that holds the text twice adds one.
  int Logged(const std::string& part) const {
    int n = 0;
    for (const auto& line : world_.LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

 private:
  std::string name_;
  support::TestWorld world_;
};

// Start makes one world for each of players, while maxPlayers goes to the session and to
// GameData::playerCount in each world. With players 1 and maxPlayers 4, a single world joins a
// session meant for four.
struct RaceSetUp {
  int players = 2;     // game worlds
  int maxPlayers = 2;  // the session's maximum: the grid size
  bool includeAI = false;
  int laps = 1;
  // Used twice: as sceneIndex in each world's GameData and as the scene the first peer loads.
  int map = 1;
};

// The worlds of one online race and the cloud they share.
class OnlineRaceGame {
 public:
  explicit OnlineRaceGame(net::LinkConditions link = {}, std::uint32_t seed = 5) : cloud_(seed, link), seed_(seed) {}
  // Removes the peers one at a time, the last added first, while the cloud still exists. The
  // vector's own destructor would not promise that order.
  ~OnlineRaceGame() {
    while (!peers_.empty()) peers_.pop_back();
  }

  RacePeer& AddPeer(const std::string& name, const RaceSetUp& race) {
    engine::WorldConfig config;
    config.buildList = content::GameBuildList();
    // Seeds lie 101 apart: with the default seed 5 the worlds get 5, 106, 207 and so on, the same
    // in each run but different from one another.
    config.seed = seed_ + static_cast<std::uint32_t>(peers_.size()) * 101u;
    // The vector holds pointers, so a RacePeer reference that was handed out stays valid when
    // later peers make the vector grow.
    peers_.push_back(std::make_unique<RacePeer>(name, std::move(config)));
    RacePeer& p = *peers_.back();
    p.Run([&] {
      cloud_.Use();
      content::RegisterRaceTemplates();
      auto data = game::GameDataAsset();
      data->gameType = game::GameType::Multiplayer;
      data->PlayerName = name;
      data->includeAI = race.includeAI;
      data->playerCount = race.maxPlayers;
      data->laps = race.laps;
      data->sceneIndex = race.map;
      engine::BuildScope build;
      auto gm = engine::CreateGameObject("GameManager");
      // Start loads a map afterwards, so the objects that carry the wallet and the runner have to
      // outlive a change of scene.
      engine::DontDestroyOnLoad(*gm);
      p.wallet = gm->AddComponent<game::GameManager>();
      p.wallet->gameData = data;
      auto online = engine::CreateGameObject("NetworkManager");
      engine::DontDestroyOnLoad(*online);
      p.runner = online->AddComponent<net::NetworkRunner>();
      online->AddComponent<LeftForwarder>();
      game::OnlineRace::sessionRunner.Set(p.runner);
    });
    return p;
  }

  // Every world joins one closed session, then the first one loads the map for all.
  void Start(const RaceSetUp& race, const std::string& session = "race") {
    for (int i = 0; i < race.players; ++i) AddPeer("Racer" + std::to_string(i + 1), race);
    // Joins run one after another. The first peer is already in the session when the others
    // arrive, and it acts as the host further down.
    for (auto& p : peers_) {
      auto task = p->Run([&] {
        net::StartGameArgs args;
        args.sessionName = session;
        args.playerCount = race.maxPlayers;
        args.customLobbyName = "Test_Lobby";
        return p->runner->StartGame(args);
      });
      // A failed ASSERT leaves Start but not the test that called it, so a test that goes on has
      // to check HasFatalFailure or wrap the call in ASSERT_NO_FATAL_FAILURE.
      ASSERT_TRUE(Until([&] { return task.IsCompleted(); }, 2000)) << p->name() << " never joined";
      ASSERT_TRUE(task.Result().Ok) << task.Result().ToString();
    }
    // A completed join is not yet known to the other worlds, so this waits until each runner lists
    // all the peers.
    ASSERT_TRUE(Until(
        [&] {
          return std::all_of(peers_.begin(), peers_.end(), [&](auto& p) {
            return p->Run([&] { return p->runner->ActivePlayers().size(); }) == peers_.size();
          });
        },
        2000));
    RacePeer& host = *peers_.front();
    host.Run([&] {
      // Closing has to come after the last join, or the later peers would be shut out.
      host.runner->SetSessionOpen(false);
      host.runner->LoadScene(race.map);
    });
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      for (auto& p : peers_)
        if (p->stepping) p->w().Step();
  }
  // The condition is tested before the first step, so one that already holds costs no frames, and
  // once more after the last step. It can run maxFrames + 1 times and should have no side effects.
  bool Until(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // Peers still in the session.
  std::vector<RacePeer*> Racing() {
    std::vector<RacePeer*> out;
    for (auto& p : peers_)
      if (p->Run([&] { return p->runner->IsRunning(); })) out.push_back(p.get());
    return out;
  }
  // all_of is true for an empty list, so this check, AllPlaying and RowsEverywhere also pass once
  // no peer is running. A test in which peers leave should check the size of Racing() too.
  bool AllInRace() {
    const auto in = Racing();
    return std::all_of(in.begin(), in.end(), [](RacePeer* p) { return p->InRace(); });
  }
  bool AllPlaying() {
    const auto in = Racing();
    return std::all_of(in.begin(), in.end(), [](RacePeer* p) { return p->state() == game::RaceState::Playing; });
  }
  void DriveAll() {
    for (RacePeer* p : Racing()) p->Drive();
  }
  // Every racing peer shows `rows` result rows.
  bool RowsEverywhere(size_t rows) {
    const auto in = Racing();
    return std::all_of(in.begin(), in.end(), [&](RacePeer* p) { return p->rows().size() == rows; });
  }

  net::LocalCloud& cloud() { return cloud_; }
  RacePeer& peer(size_t i) { return *peers_.at(i); }
  size_t size() const { return peers_.size(); }

 private:
  // Declared before peers_, so it is built first and destroyed last.
  net::LocalCloud cloud_;
  std::uint32_t seed_;
  std::vector<std::unique_ptr<RacePeer>> peers_;
};

// Frames in which a one-lap race can be driven to its end by every car.
inline constexpr int kRaceFrames = 60 * 240;
// An upper bound of 1800 frames for Until, which returns as soon as its condition holds.
inline constexpr int kStartFrames = 60 * 30;

}  // namespace racetest
