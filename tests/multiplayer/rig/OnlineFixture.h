#pragma once
// Several full game worlds (the real build list, each with its own data folder and player
// name) on one in-process cloud, stepped together at the fixed step and driven through the
// menu's controls by object name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "content/build/GameBuild.h"
#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "net/LocalCloud.h"
#include "support/TestWorld.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace onlinetest {

namespace names = content::menu;

// One row of the condition table every online test runs under.
struct Condition {
  std::string name;
  net::LinkConditions link;
};

inline std::ostream& operator<<(std::ostream& out, const Condition& c) { return out << c.name; }

// No faults; 50 ms +- 20 ms one way; 5% loss with duplicates and reordering.
inline std::vector<Condition> SessionConditions() {
  net::LinkConditions latency;
  latency.latency = 0.030;
  latency.jitter = 0.040;
  net::LinkConditions lossy;
  lossy.loss = 0.05;
  lossy.duplicate = 0.05;
  lossy.reorder = 0.05;
  return {{"NoFaults", {}}, {"Latency50ms", latency}, {"Loss5", lossy}};
}

// The session table plus 25% loss, for whole races.
inline std::vector<Condition> RaceConditions() {
  auto all = SessionConditions();
  net::LinkConditions heavy;
  heavy.loss = 0.25;
  heavy.duplicate = 0.05;
  heavy.reorder = 0.05;
  all.push_back({"Loss25", heavy});
  return all;
}

// For INSTANTIATE_TEST_SUITE_P(..., ValuesIn(SessionConditions()), ConditionName).
inline std::string ConditionName(const ::testing::TestParamInfo<Condition>& info) { return info.param.name; }

inline bool IsBelow(const engine::GameObject& go, const engine::GameObject& root) {
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

// The first shown (active in the hierarchy) object of that name, optionally below the
// shown object named `under`.
inline engine::Ref<engine::GameObject> ShownObject(const std::string& name, const std::string& under = {}) {
  const auto root = under.empty() ? engine::Ref<engine::GameObject>() : ShownObject(under);
  if (!under.empty() && !root) return {};
  engine::Ref<engine::GameObject> found;
  engine::World::Current().ForEachObject(
      [&](engine::GameObject& go) {
        if (found || go.name() != name || !go.activeInHierarchy() || go.IsDestroyPending()) return;
        if (root && !IsBelow(go, *root)) return;
        found = engine::RefTo(go);
      },
      false);
  return found;
}

template <class T>
engine::Ref<T> Shown(const std::string& name, const std::string& under = {}) {
  const auto go = ShownObject(name, under);
  return go ? go->GetComponent<T>() : engine::Ref<T>();
}

// One game process: a world booted from the real build list with its own player name.
class GamePeer {
 public:
  GamePeer(std::string playerName, engine::WorldConfig config) : name_(std::move(playerName)) {
    world_ = std::make_unique<support::TestWorld>(std::move(config));
  }

  const std::string& name() const { return name_; }
  support::TestWorld& test() { return *world_; }
  engine::World& w() { return world_->world(); }

  // Runs `f` with this peer's world current.
  template <class F>
  decltype(auto) Run(F&& f) {
    return w().Run(std::forward<F>(f));
  }

  // Clicks the shown control of that name (below the shown object `under` when given);
  // false when none is shown or it refused.
  bool Click(const std::string& control, const std::string& under = {}) {
    return Run([&] {
      const auto button = Shown<ui::Button>(control, under);
      return button && button->Click();
    });
  }
  // Types the whole text into the shown field of that name, then ends the edit.
  bool Type(const std::string& field, const std::string& text) {
    return Run([&] {
      const auto input = Shown<ui::InputField>(field);
      if (!input || !input->SetTextFromInput(text)) return false;
      input->EndEdit();
      return true;
    });
  }
  // The text of the label of that name (inactive ones included); empty when there is none.
  std::string TextOf(const std::string& label, const std::string& under = {}) {
    return Run([&] {
      const auto root = under.empty() ? engine::Ref<engine::GameObject>() : menustest::Find(under);
      const auto text = menustest::FindComponent<ui::Text>(label, root.get());
      return text ? text->text : std::string();
    });
  }
  // The object of that name is shown.
  bool IsShown(const std::string& object) {
    return Run([&] {
      const auto go = menustest::Find(object);
      return go && go->activeInHierarchy();
    });
  }
  int ActiveScene() {
    return Run([] { return engine::SceneManager::GetActiveScene().buildIndex; });
  }
  bool InMainMenu() {
    return Run([] {
      return engine::SceneManager::GetActiveScene().buildIndex == content::kMainMenuSceneIndex &&
             static_cast<bool>(game::MainMenuUI::Instance);
    });
  }
  bool Logged(const std::string& text) const { return world_->Logged(text); }
  // How many log lines contain `part`.
  int CountLogged(const std::string& part) const {
    int n = 0;
    for (const auto& line : world_->LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> Errors() const { return world_->LogLines(engine::LogLevel::Error); }

 private:
  std::string name_;
  std::unique_ptr<support::TestWorld> world_;
};

// The game worlds of one test and the cloud they share.
class OnlineGame {
 public:
  explicit OnlineGame(net::LinkConditions link = {}, std::uint32_t seed = 11, net::ServiceConfig config = {})
      : cloud_(seed, link, std::move(config)), seed_(seed) {}
  ~OnlineGame() {
    while (!peers_.empty()) peers_.pop_back();  // worlds close newest first
  }
  OnlineGame(const OnlineGame&) = delete;
  OnlineGame& operator=(const OnlineGame&) = delete;

  // A new game process with that stored player name, booted until its main menu is shown.
  GamePeer& AddPeer(const std::string& playerName, int maxFrames = 1200) {
    engine::WorldConfig config;
    config.buildList = content::GameBuildList();
    config.seed = seed_ + static_cast<std::uint32_t>(peers_.size()) * 101u;
    peers_.push_back(std::make_unique<GamePeer>(playerName, std::move(config)));
    GamePeer& peer = *peers_.back();
    peer.Run([&] {
      cloud_.Use();
      engine::PlayerPrefs::SetString("PlayerName", playerName);
      peer.w().LoadSceneNow(content::kBootSceneIndex);
    });
    EXPECT_TRUE(Until([&] { return peer.InMainMenu() && peer.IsShown("MainPanel"); }, maxFrames))
        << playerName << " never reached the main menu";
    return peer;
  }

  // One frame of every world, in the order they were added.
  void Step(int frames = 1) {
    std::vector<support::TestWorld*> worlds;
    for (auto& p : peers_) worlds.push_back(&p->test());
    support::StepAll(worlds, frames);
  }
  // Steps until `done` holds; false when `maxFrames` ran out first.
  bool Until(const std::function<bool()>& done, int maxFrames = 3600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Steps a fixed number of frames and reports whether `hold` stayed true throughout.
  bool Holds(const std::function<bool()>& hold, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (!hold()) return false;
      Step();
    }
    return hold();
  }

  net::LocalCloud& cloud() { return cloud_; }
  net::RelayService& service() { return cloud_.service(); }
  GamePeer& peer(size_t i) { return *peers_.at(i); }
  size_t size() const { return peers_.size(); }
  std::vector<std::unique_ptr<GamePeer>>& peers() { return peers_; }

 private:
  net::LocalCloud cloud_;
  std::uint32_t seed_;
  std::vector<std::unique_ptr<GamePeer>> peers_;
};

// ---------------------------------------------------------------------------------------
// The online menu flows, pressed as a player would. Each steps `game` until the screen it
// leads to is shown and reports whether it got there.

// Main menu -> Play -> Multiplayer: the region list, or the session list when connected.
inline bool OpenMultiplayer(OnlineGame& game, GamePeer& peer) {
  if (!peer.Click(names::kPlayButton)) return false;
  game.Step();
  return peer.Click(names::kMultiplayerButton);
}

// Main menu -> Play -> Multiplayer -> the region row of `region` -> the session list.
inline bool GoOnline(OnlineGame& game, GamePeer& peer, const std::string& region = "eu") {
  if (!OpenMultiplayer(game, peer)) return false;
  const std::string row = names::RegionRowName(region);
  if (!game.Until([&] { return peer.IsShown(row); })) return false;
  if (!peer.Click(row)) return false;
  return game.Until([&] { return peer.IsShown(names::kServerListPanel); });
}

// Session list -> host panel -> name (and password) -> Host -> the lobby.
inline bool Host(OnlineGame& game, GamePeer& peer, const std::string& session, const std::string& password = {}) {
  if (!peer.Click(names::kHostRoomButton)) return false;
  game.Step();
  if (!peer.Type(names::kRoomNameInput, session)) return false;
  if (!password.empty() && !peer.Type(names::kRoomPasswordInput, password)) return false;
  if (!peer.Click(names::kHostButton)) return false;
  return game.Until([&] { return peer.IsShown(names::kLobbyPanel); });
}

// Session list -> the session's row (once it is listed) -> the lobby.
inline bool JoinByRow(OnlineGame& game, GamePeer& peer, const std::string& session) {
  const std::string row = names::SessionRowName(session);
  if (!game.Until([&] { return peer.IsShown(row); })) return false;
  if (!peer.Click(row)) return false;
  return game.Until([&] { return peer.IsShown(names::kLobbyPanel); });
}

// The lobby rows a peer shows: "name:ready" in row order.
inline std::vector<std::string> LobbyRows(GamePeer& peer) {
  return peer.Run([] {
    std::vector<std::string> out;
    const auto list = menustest::Find(names::kLobbyPanel);
    if (!list) return out;
    for (auto& text : list->GetComponentsInChildren<ui::Text>(false)) {
      if (text->gameObject().name() != "PlayerNameText") continue;
      const auto row = text->transform().parent();
      const auto ready = row ? menustest::FindComponent<ui::Text>("ReadyText", &row->gameObject()) : nullptr;
      out.push_back(text->text + ":" + (ready ? ready->text : std::string("?")));
    }
    return out;
  });
}

// Every peer shows exactly these lobby rows (bounded).
inline bool AllSee(OnlineGame& game, const std::vector<GamePeer*>& peers, const std::vector<std::string>& rows) {
  return game.Until([&] {
    for (GamePeer* p : peers)
      if (LobbyRows(*p) != rows) return false;
    return true;
  });
}

// New games for `players`; the first hosts `session`, the others join it by its row, until
// every one shows the whole roster ready. Empty when a step did not get there.
inline std::vector<GamePeer*> OpenLobby(OnlineGame& game, const std::vector<std::string>& players,
                                        const std::string& session = "Room") {
  std::vector<GamePeer*> peers;
  for (const auto& name : players) peers.push_back(&game.AddPeer(name));
  if (!GoOnline(game, *peers[0]) || !Host(game, *peers[0], session)) return {};
  for (size_t i = 1; i < peers.size(); ++i)
    if (!GoOnline(game, *peers[i]) || !JoinByRow(game, *peers[i], session)) return {};
  std::vector<std::string> roster;
  for (const auto& name : players) roster.push_back(name + ":Is Ready");
  return AllSee(game, peers, roster) ? peers : std::vector<GamePeer*>{};
}

// A test run once per row of the session condition table.
class OnlineTest : public ::testing::TestWithParam<Condition> {
 protected:
  OnlineGame& game() {
    if (!game_) game_ = std::make_unique<OnlineGame>(GetParam().link, seed_, config_);
    return *game_;
  }
  void TearDown() override { game_.reset(); }

  // Set before the first game() call.
  std::uint32_t seed_ = 11;
  net::ServiceConfig config_;

 private:
  std::unique_ptr<OnlineGame> game_;
};

}  // namespace onlinetest
