#include <gtest/gtest.h>

#include <string>

#include "OnlineFixture.h"
#include "engine/Scene.h"
#include "menus/RegionButton.h"
#include "multiplayer/NetworkManager.h"

namespace {

namespace names = content::menu;
using onlinetest::GamePeer;

// Coming back to the menu after a session: the list, its region, and the player's own screens.
class SessionReturn : public onlinetest::OnlineTest {
 protected:
  // Alice hosts in region "us"; then her menu scene loads again while the session runs, as
  // when a race is loaded and left.
  GamePeer* HostAndReloadTheMenu() {
    auto& alice = game().AddPeer("Alice");
    if (!onlinetest::GoOnline(game(), alice, "us") || !onlinetest::Host(game(), alice, "Room")) return nullptr;
    return ReloadMenu(alice) ? &alice : nullptr;
  }
  bool ReloadMenu(GamePeer& peer) {
    const auto* before = peer.Run([] { return game::MainMenuUI::Instance.Get().get(); });
    peer.Run([] { engine::SceneManager::LoadScene(content::kMainMenuSceneIndex); });
    return game().Until([&] {
      return peer.InMainMenu() && peer.IsShown("MainPanel") &&
             peer.Run([] { return game::MainMenuUI::Instance.Get().get(); }) != before;
    });
  }
  // The session runner ends normally, as leaving a race does.
  static void EndSession(GamePeer& peer) {
    peer.Run([] { game::NetworkManager::runnerInstance->Shutdown(false, net::ShutdownReason::Ok); });
  }
  bool ReJoined(GamePeer& peer) {
    return game().Until([&] { return peer.CountLogged("Main menu yay") == 2; });
  }

  const std::string usHeader_ = game::RegionHeaderName("us");
};

TEST_P(SessionReturn, TheListNamesTheRegionAfterTheMenuReloads) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(onlinetest::GoOnline(game(), alice, "us"));
  ASSERT_EQ(alice.TextOf(names::kRegionNameText), usHeader_);
  ASSERT_TRUE(ReloadMenu(alice));
  ASSERT_TRUE(onlinetest::OpenMultiplayer(game(), alice));
  ASSERT_TRUE(alice.IsShown(names::kServerListPanel));
  EXPECT_EQ(alice.TextOf(names::kRegionNameText), usHeader_);
}

TEST_P(SessionReturn, TheReJoinAfterASessionOpensTheListWithItsRegion) {
  GamePeer* alice = HostAndReloadTheMenu();
  ASSERT_TRUE(alice);
  EndSession(*alice);
  ASSERT_TRUE(ReJoined(*alice));
  EXPECT_TRUE(alice->IsShown(names::kServerListPanel));
  EXPECT_EQ(alice->TextOf(names::kRegionNameText), usHeader_);
}

// A re-join that ends after the player went elsewhere leaves them there; the list is a
// click away, already connected.
TEST_P(SessionReturn, ALateReJoinLeavesTheScreenThePlayerOpened) {
  GamePeer* alice = HostAndReloadTheMenu();
  ASSERT_TRUE(alice);
  EndSession(*alice);
  ASSERT_TRUE(alice->Click(names::kGarageButton));
  ASSERT_TRUE(ReJoined(*alice));
  game().Step(5);
  EXPECT_TRUE(alice->IsShown("GaragePanel"));
  EXPECT_FALSE(alice->IsShown(names::kServerListPanel));
  ASSERT_TRUE(alice->Click(names::kBackButton));
  ASSERT_TRUE(onlinetest::OpenMultiplayer(game(), *alice));
  EXPECT_TRUE(alice->IsShown(names::kServerListPanel));
  EXPECT_EQ(alice->TextOf(names::kRegionNameText), usHeader_);
}

// A re-join that fails shows the notice and leaves no return to the list behind.
TEST_P(SessionReturn, AFailedReJoinLeavesNoReturnBehind) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(onlinetest::GoOnline(game(), alice, "us"));
  ASSERT_TRUE(onlinetest::Host(game(), alice, "Room"));
  alice.Run([] { game::NetworkManager::Instance->regionName = "gone"; });  // no longer served
  ASSERT_TRUE(alice.Click(names::kLeaveRoomButton));
  ASSERT_TRUE(game().Until([&] { return alice.Logged("Join failed"); }));
  EXPECT_TRUE(alice.IsShown(names::kDisconnectionPanel));
  EXPECT_FALSE(alice.Run([] { return game::NetworkManager::Instance->TakeReturnToSessionList(); }));
}

// The session runner ends normally while a region join is still under way: the re-join
// is not lost, it follows once that join has ended.
TEST_P(SessionReturn, AReJoinFollowsARegionJoinUnderWay) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(onlinetest::GoOnline(game(), alice, "us"));
  alice.Run([] {
    game::NetworkManager::Instance->JoinRegion("us");
    game::NetworkManager::runnerInstance->Shutdown(false, net::ShutdownReason::Ok);
  });
  ASSERT_TRUE(game().Until([&] { return alice.Logged("reason ok"); }));
  const auto backAtTheList = [&] {
    return alice.IsShown(names::kServerListPanel) && alice.CountLogged("Main menu yay") >= 2;
  };
  ASSERT_TRUE(game().Until(backAtTheList)) << "refused as under way: " << alice.Logged("Region join already under way");
  EXPECT_TRUE(alice.Run([] { return game::NetworkManager::Instance->GetConnected(); }));
}

INSTANTIATE_TEST_SUITE_P(Conditions, SessionReturn, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
