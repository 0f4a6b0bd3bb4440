/*
 * Checks the region choice of the online menu: the list sorted by ping, the join that leads to the
 * session list, a second join during a running one, and a region that does not exist. Results are
 * read from the menu's labels, the log and the NetworkManager. One plain test builds its own
 * OnlineGame to check that a second manager gives way to the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

game::NetworkManager& Manager(GamePeer& peer) {
  return *peer.Run([] { return game::NetworkManager::Instance.Get(); });
}

// Names of the shown region rows, top to bottom, with their labels.
std::vector<std::string> RegionRows(GamePeer& peer) {
  return peer.Run([] {
    std::vector<std::string> out;
    const auto list = menustest::Find("RegionList");
    if (!list) return out;
    for (auto* child : list->transform().children()) {
      // Rows pending destruction can still be children of the list, so counting them could report
      // stale regions after a refresh.
      if (!child->gameObject().activeSelf() || child->gameObject().IsDestroyPending()) continue;
      const auto label = child->gameObject().GetComponentInChildren<ui::Text>(true);
      out.push_back(child->gameObject().name() + "=" + (label ? label->text : std::string()));
    }
    return out;
  });
}

class SessionRegion : public OnlineTest {
 protected:
  // The latencies must be set before any game() call: the first one builds the cloud from config_,
  // and later changes to it have no effect.
  void SetUp() override {
    // Held-back pongs far apart, so the order survives jitter and resends.
    config_.regionLatencyMs = {{"eu", 1000}, {"us", 0}, {"asia", 500}};
  }
};

TEST_P(SessionRegion, RegionsByPingAndAJoinEndsInTheSessionList) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(alice.Click(names::kPlayButton));
  game().Step();
  ASSERT_TRUE(alice.Click(names::kMultiplayerButton));
  ASSERT_TRUE(game().Until([&] { return RegionRows(alice).size() == 3; }));
  // Delays of 0, 500 and 1000 ms give us, asia, eu, which is neither the order of the latency
  // table nor alphabetical.
  EXPECT_EQ(RegionRows(alice),
            (std::vector<std::string>{"RegionRow_us=USA, East", "RegionRow_asia=Asia", "RegionRow_eu=Europe"}));

  ASSERT_TRUE(alice.Click(names::RegionRowName("eu")));
  ASSERT_TRUE(game().Until([&] { return alice.IsShown(names::kServerListPanel); }));
  EXPECT_TRUE(alice.Logged("Main menu yay"));
  EXPECT_EQ(alice.TextOf(names::kRegionNameText), "EUROPE");
  auto& manager = Manager(alice);
  EXPECT_TRUE(manager.isConnected);
  EXPECT_EQ(manager.regionName, "eu");
  EXPECT_EQ(manager.appSettings.fixedRegion, "eu");
  // The menu runner sits in the joined region, whose pongs come a second late.
  ASSERT_TRUE(game().Until([&] { return alice.TextOf(names::kRegionPingText) != "0"; }, 600));
  // Only a lower bound, as link latency and whole frames come on top of the 1000 ms.
  EXPECT_GE(std::stoi(alice.TextOf(names::kRegionPingText)), 1000);
  EXPECT_EQ(alice.TextOf(names::kActivePlayersText), "1");
  EXPECT_TRUE(alice.Errors().empty()) << alice.Errors().front();

  // Players online: every listed session's players and the menu runner's own session.
  net::SessionInfo three, one;
  three.PlayerCount = 3;
  one.PlayerCount = 1;
  // The two listed sessions give 3 + 1, and the menu runner's own session adds 1, which makes 5.
  EXPECT_EQ(alice.Run([&] {
    manager.SetSessionList({three, one});
    return manager.GetPlayerCount();
  }),
            5);
}

// A scene that brings a second manager: the first keeps both runners.
TEST(SessionManager, ASecondManagerRemovesItself) {
  onlinetest::OnlineGame online;
  auto& alice = online.AddPeer("Alice");
  const auto first = alice.Run([] { return game::NetworkManager::Instance.Get(); });
  const auto runner = alice.Run([] { return game::NetworkManager::runnerInstance.Get(); });
  // The new object carries its own NetworkRunner as well, so the checks below also cover
  // runnerInstance staying with the first one.
  const auto second = alice.Run([] {
    auto go = engine::CreateGameObject("NetworkManager");
    go->AddComponent<net::NetworkRunner>();
    return go->AddComponent<game::NetworkManager>();
  });
  online.Step(2);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  alice.Run([&] {
    EXPECT_EQ(game::NetworkManager::Instance.Get(), first);
    EXPECT_EQ(game::NetworkManager::runnerInstance.Get(), runner);
    EXPECT_TRUE(first->HasMenuRunner());
  });
}

TEST_P(SessionRegion, ASecondJoinWhileOneRunsIsIgnored) {
  auto& alice = game().AddPeer("Alice");
  // Both calls are made in one Run with no step between them, so no frame passes in which the
  // first join could finish before the second arrives.
  alice.Run([] {
    game::NetworkManager::Instance->JoinRegion("eu");
    game::NetworkManager::Instance->JoinRegion("us");
  });
  ASSERT_TRUE(game().Until([&] { return Manager(alice).isConnected; }));
  game().Step(120);
  EXPECT_EQ(alice.CountLogged("res = "), 1);
  // Either outcome text counts; a sum of 1 means that just one join ended, however it went.
  EXPECT_EQ(alice.CountLogged("Main menu noo") + alice.CountLogged("Main menu yay"), 1);
  EXPECT_EQ(Manager(alice).regionName, "eu");
  EXPECT_EQ(alice.Run([] { return game::NetworkManager::Instance->GetRegion(); }), "eu");
}

TEST_P(SessionRegion, AnUnknownRegionShowsTheDisconnectionPanelAndStartsNoMenuGame) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(alice.Click(names::kPlayButton));
  game().Step();
  ASSERT_TRUE(alice.Click(names::kMultiplayerButton));
  // The list has no row for "mars" to click, so the selection handler is called directly.
  alice.Run([] { game::MainMenuUI::Instance->ThisRegionSelected("mars"); });
  ASSERT_TRUE(game().Until([&] { return alice.IsShown(names::kDisconnectionPanel); }));
  EXPECT_TRUE(alice.Logged("Join failed"));
  EXPECT_FALSE(alice.Logged("Started Joining"));
  EXPECT_FALSE(Manager(alice).isConnected);
  EXPECT_EQ(alice.Run([] { return game::NetworkManager::Instance->GetRegion(); }), "None");
  EXPECT_EQ(alice.Run([] { return game::NetworkManager::Instance->GetPlayerCount(); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, SessionRegion, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
