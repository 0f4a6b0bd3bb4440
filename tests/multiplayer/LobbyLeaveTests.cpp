/*
 * Drives two or three game peers through one room and checks the ways out of a lobby: the leave
 * button, a kick, and the master going away. OpenLobby brings the peers together, the test acts
 * through a button or the lobby object, and Until steps the shared game until the rows or panels
 * fit. A peer that went out is checked by BackAtTheSessionList, those who stay by their roster
 * rows. Each test runs once per entry of SessionConditions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "multiplayer/LobbyManagement.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

class LobbyLeave : public OnlineTest {
 protected:
  // Back on a fresh region join's session list, never on a blank screen.
  bool BackAtTheSessionList(GamePeer& peer) {
    // The count must be exactly 2, so this check fits a peer's first return to the menu within a
    // test. The panel alone would not show that the menu was entered afresh.
    const bool back =
        game().Until([&] { return peer.IsShown(names::kServerListPanel) && peer.CountLogged("Main menu yay") == 2; });
    // Reached only when the wait succeeded, since && stops at the first false. "reason ok" sets an
    // orderly end apart from the "reason error" that a cut link logs.
    return back && peer.Logged("reason ok") && peer.Logged("Instantiating a main menu runner") &&
           peer.Run([] { return game::NetworkManager::Instance->GetConnected(); });
  }
  // The static runnerInstance is read inside Run, so the answer comes from the given peer's own
  // runner.
  static bool IsMaster(GamePeer& peer) {
    return peer.Run([] { return game::NetworkManager::runnerInstance->IsMasterClient(); });
  }
};

TEST_P(LobbyLeave, AKickedPlayerEndsInTheSessionList) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  EXPECT_FALSE(peers[1]->IsShown(names::kKickButton)) << "only the master kicks";
  ASSERT_TRUE(peers[0]->Click(names::kKickButton, names::LobbyRowName("Bob")));
  EXPECT_TRUE(BackAtTheSessionList(*peers[1]));
  // Bob's row goes from Alice's list some steps after the kick, so this waits. Comparing the whole
  // list also catches a stale or doubled row.
  EXPECT_TRUE(
      game().Until([&] { return onlinetest::LobbyRows(*peers[0]) == std::vector<std::string>{"Alice:Is Ready"}; }));
  EXPECT_TRUE(peers[0]->IsShown(names::kLobbyPanel));
}

TEST_P(LobbyLeave, LeavingEndsInTheSessionListAndTheRoomCanBeJoinedAgain) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  ASSERT_TRUE(peers[1]->Click(names::kLeaveRoomButton));
  // An assert, because the join below clicks a row of the session list that Bob must have reached.
  ASSERT_TRUE(BackAtTheSessionList(*peers[1]));
  EXPECT_TRUE(
      game().Until([&] { return onlinetest::LobbyRows(*peers[0]) == std::vector<std::string>{"Alice:Is Ready"}; }));
  ASSERT_TRUE(onlinetest::JoinByRow(game(), *peers[1], "Room"));
  const std::vector<std::string> roster = {"Alice:Is Ready", "Bob:Is Ready"};
  EXPECT_TRUE(game().Until(
      [&] { return onlinetest::LobbyRows(*peers[0]) == roster && onlinetest::LobbyRows(*peers[1]) == roster; }));
}

TEST_P(LobbyLeave, TheMasterLeavingHandsStartAndKickToTheNewMaster) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob", "Carol"});
  ASSERT_EQ(peers.size(), 3u);
  ASSERT_TRUE(peers[0]->Click(names::kLeaveRoomButton));
  EXPECT_TRUE(BackAtTheSessionList(*peers[0]));
  // The test does not fix which of the two inherits the room. It waits until one is master and
  // then names them by role, so the rest holds for either outcome.
  ASSERT_TRUE(game().Until([&] { return IsMaster(*peers[1]) || IsMaster(*peers[2]); }));
  GamePeer& master = IsMaster(*peers[1]) ? *peers[1] : *peers[2];
  GamePeer& other = &master == peers[1] ? *peers[2] : *peers[1];
  const std::vector<std::string> roster = {"Bob:Is Ready", "Carol:Is Ready"};
  // Both rosters and the Start button are awaited in one condition, so the checks that the other
  // peer has no buttons run on a settled lobby and not in the middle of the handover.
  ASSERT_TRUE(game().Until([&] {
    return onlinetest::LobbyRows(master) == roster && onlinetest::LobbyRows(other) == roster &&
           master.IsShown(names::kStartGameButton);
  })) << ::testing::PrintToString(onlinetest::LobbyRows(other));
  EXPECT_FALSE(other.IsShown(names::kStartGameButton));
  EXPECT_FALSE(other.IsShown(names::kKickButton));
  // Being master and holding authority over the lobby object are asked separately: the kick below
  // depends on the authority having moved too.
  EXPECT_TRUE(master.Run([] { return game::LobbyManagement::instance->HasStateAuthority(); }));

  // The new master's kick works; nobody else's would.
  ASSERT_TRUE(master.Click(names::kKickButton, names::LobbyRowName(other.name())));
  EXPECT_TRUE(BackAtTheSessionList(other));
  EXPECT_TRUE(game().Until(
      [&] { return onlinetest::LobbyRows(master) == std::vector<std::string>{master.name() + ":Is Ready"}; }));
}

// A kick naming nobody changes nothing; a kick of the master's own id makes it leave.
TEST_P(LobbyLeave, KicksOfNobodyOrOfTheMasterItself) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  peers[0]->Run([] { game::LobbyManagement::instance->KickHim(77); });
  // No change is expected, so there is nothing to wait for. A fixed number of steps gives a wrong
  // removal time to reach Bob before his rows are read.
  game().Step(60);
  EXPECT_EQ(onlinetest::LobbyRows(*peers[1]), (std::vector<std::string>{"Alice:Is Ready", "Bob:Is Ready"}));
  peers[0]->Run(
      [] { game::LobbyManagement::instance->KickHim(game::NetworkManager::runnerInstance->LocalPlayer().PlayerId()); });
  EXPECT_TRUE(BackAtTheSessionList(*peers[0]));
  EXPECT_TRUE(peers[1]->IsShown(names::kLobbyPanel));
}

// The lobby is left by Leave or a kick only: the frame's Back is not offered there, to the
// host or to a joiner, and comes back once the list shows.
TEST_P(LobbyLeave, TheLobbyOffersLeaveButNoBack) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  for (GamePeer* p : peers) {
    EXPECT_TRUE(p->IsShown(names::kLeaveRoomButton)) << p->name();
    // Click returns false when the button is not on offer, so the attempt itself is the check. The
    // steps after it would reveal a delayed exit.
    EXPECT_FALSE(p->Click(names::kBackButton)) << p->name() << " could back out of the lobby";
  }
  game().Step(30);
  for (GamePeer* p : peers) EXPECT_TRUE(p->IsShown(names::kLobbyPanel)) << p->name();
  EXPECT_EQ(game().service().Members("eu", "Room").size(), 2u);

  ASSERT_TRUE(peers[1]->Click(names::kLeaveRoomButton));
  ASSERT_TRUE(BackAtTheSessionList(*peers[1]));
  // The host leaves last, so the Back check below covers a former host as well as a former joiner.
  ASSERT_TRUE(peers[0]->Click(names::kLeaveRoomButton));
  ASSERT_TRUE(BackAtTheSessionList(*peers[0]));
  for (GamePeer* p : peers) {
    ASSERT_TRUE(p->Click(names::kBackButton)) << p->name();
    EXPECT_TRUE(p->IsShown("MainPanel")) << p->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Conditions, LobbyLeave, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
