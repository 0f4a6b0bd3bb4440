/*
 * Follows a room from the lobby into the race and checks what a lost connection shows in each
 * place. Open builds the common start: Alice hosts, Bob joins, and Carol stays outside to watch
 * the session list. The tests then press Start or cut Bob's link, and step the game until scenes,
 * panels or log lines tell the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "core/GameManager.h"
#include "multiplayer/NetworkManager.h"
#include "race/RaceUI.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

class LobbyStart : public OnlineTest {
 protected:
  // Alice hosts "Room" on the snow map; Bob joins; Carol waits on the session list.
  void Open() {
    alice_ = &game().AddPeer("Alice");
    bob_ = &game().AddPeer("Bob");
    carol_ = &game().AddPeer("Carol");
    ASSERT_TRUE(onlinetest::GoOnline(game(), *alice_));
    ASSERT_TRUE(alice_->Click(names::kHostRoomButton));
    game().Step();
    ASSERT_TRUE(alice_->Click(names::kSnowButton));
    ASSERT_TRUE(alice_->Type(names::kRoomNameInput, "Room"));
    ASSERT_TRUE(alice_->Click(names::kHostButton));
    ASSERT_TRUE(game().Until([&] { return alice_->IsShown(names::kLobbyPanel); }));
    ASSERT_TRUE(onlinetest::GoOnline(game(), *bob_));
    ASSERT_TRUE(onlinetest::JoinByRow(game(), *bob_, "Room"));
    // Carol goes online but does not join, which lets a test read the room's row as an outsider
    // sees it.
    ASSERT_TRUE(onlinetest::GoOnline(game(), *carol_));
    const std::vector<std::string> roster = {"Alice:Is Ready", "Bob:Is Ready"};
    // Both rosters must be complete before a test goes on, so a start or a cut never hits a join
    // that is half done.
    ASSERT_TRUE(game().Until(
        [&] { return onlinetest::LobbyRows(*alice_) == roster && onlinetest::LobbyRows(*bob_) == roster; }));
  }
  // The game owns the peers. These pointers are null until Open has run, so a test calls it first.
  GamePeer* alice_ = nullptr;
  GamePeer* bob_ = nullptr;
  GamePeer* carol_ = nullptr;
};

TEST_P(LobbyStart, StartingClosesTheSessionAndBringsEveryPeerToTheMap) {
  Open();
  const std::string row = names::SessionRowName("Room");
  // Seeing "In Lobby" first makes the later "Playing" a proven change and not a text that was
  // there from the beginning.
  ASSERT_TRUE(game().Until([&] { return carol_->TextOf("StatusText", row) == "In Lobby"; }));
  ASSERT_TRUE(alice_->Click(names::kStartGameButton));
  // Scene 2 is the map picked with the snow button in Open.
  ASSERT_TRUE(game().Until([&] { return alice_->ActiveScene() == 2 && bob_->ActiveScene() == 2; }, 1200))
      << alice_->ActiveScene() << " " << bob_->ActiveScene();
  EXPECT_TRUE(bob_->Logged("2 is loading"));
  EXPECT_FALSE(alice_->Logged("2 is loading")) << "the master loads once, through the session";

  // The closed session shows as playing, its row leads nowhere, and a join by name is refused.
  ASSERT_TRUE(game().Until([&] { return carol_->TextOf("StatusText", row) == "Playing"; }));
  // The click itself succeeds, so the row is still there. Only the lobby panel staying away shows
  // that it led nowhere.
  EXPECT_TRUE(carol_->Click(row));
  game().Step(30);
  EXPECT_FALSE(carol_->IsShown(names::kLobbyPanel));
  // Goes past the row and asks by name, so the refusal has to come from the session start, which
  // reports GameClosed.
  carol_->Run([] {
    game::NetworkManager::Instance->SetSessionJoinName("Room");
    game::NetworkManager::Instance->JoinPublicSession();
  });
  ASSERT_TRUE(game().Until([&] { return carol_->Logged("Session start failed = GameClosed"); }));
  EXPECT_EQ(game().service().Members("eu", "Room").size(), 2u);
  EXPECT_EQ(carol_->ActiveScene(), content::kMainMenuSceneIndex);
}

// A lost connection in the lobby shows the notice and restarts nothing.
TEST_P(LobbyStart, ACutLinkShowsTheDisconnectionPanel) {
  Open();
  // Cuts the link from outside, so Bob's game has no chance to leave in order. That is why the
  // reason is "error" here and "ok" after a leave or kick.
  game().cloud().Cut(bob_->w());
  ASSERT_TRUE(game().Until([&] { return bob_->IsShown(names::kDisconnectionPanel); }));
  EXPECT_TRUE(bob_->Logged("reason error"));
  EXPECT_EQ(bob_->ActiveScene(), content::kMainMenuSceneIndex);
  // The long wait leaves room for an unwanted re-join. The one "Started Joining" counted below is
  // the join made in Open.
  game().Step(180);
  EXPECT_TRUE(bob_->IsShown(names::kDisconnectionPanel));
  EXPECT_EQ(bob_->CountLogged("Started Joining"), 1) << "no re-join after an error";
  bob_->Run([] {
    const auto& manager = *game::NetworkManager::Instance.Get();
    EXPECT_FALSE(manager.HasMenuRunner()) << "the menu runner went down with the session";
    EXPECT_FALSE(manager.GetConnected());
    EXPECT_TRUE(manager.GetSessionList().empty());
    EXPECT_FALSE(manager.isConnected);
  });
  EXPECT_TRUE(
      game().Until([&] { return onlinetest::LobbyRows(*alice_) == std::vector<std::string>{"Alice:Is Ready"}; }));

  // The player can go online again from the main menu.
  ASSERT_TRUE(bob_->Click(names::kDisconnectionBackButton));
  game().Step();
  EXPECT_TRUE(onlinetest::GoOnline(game(), *bob_));
}

// In a race the race HUD shows the network notice instead.
TEST_P(LobbyStart, ACutLinkInARaceShowsTheRaceNotice) {
  Open();
  ASSERT_TRUE(alice_->Click(names::kStartGameButton));
  // The scene index alone is not enough: the race HUD must exist as well, because the check at the
  // end reads its panel through RaceUI::instance.
  ASSERT_TRUE(game().Until(
      [&] { return bob_->ActiveScene() == 2 && bob_->Run([] { return static_cast<bool>(game::RaceUI::instance); }); },
      1200));
  game().cloud().Cut(bob_->w());
  ASSERT_TRUE(game().Until([&] { return bob_->Logged("reason error"); }));
  game().Step();
  EXPECT_TRUE(bob_->Run([] { return game::RaceUI::instance->netIssuePanel->activeSelf(); }));
  // Bob stays in the race scene under the notice and is not sent back to the menu.
  EXPECT_EQ(bob_->ActiveScene(), 2);
}

INSTANTIATE_TEST_SUITE_P(Conditions, LobbyStart, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
