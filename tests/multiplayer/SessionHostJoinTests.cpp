/*
 * Drives two or more simulated players through the real menus to host, join and leave sessions,
 * then checks what each of them sees. Clicks and typed text go in through a peer, the game is
 * stepped until the outcome shows, and the result is read back from the lobby rows, the session's
 * published properties and the peer's own game record. Changes reach other peers only after some
 * steps, so most cross-peer checks poll with Until instead of looking once. Every test runs under
 * each of the session conditions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "core/GameManager.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

// Read inside Run so that the static runner is the one of this peer. It is used unchecked, so call
// this once the peer has reached a lobby.
net::SessionInfo Session(GamePeer& peer) {
  return peer.Run([] { return game::NetworkManager::runnerInstance->SessionInfo(); });
}

// Returns the peer's live record, not a copy: writing through it changes what the peer hosts with
// next, and reading it after a join shows what the join stored.
game::GameData& Data(GamePeer& peer) {
  return *peer.Run([] { return game::GameManager::Instance->gameData; });
}

class SessionHostJoin : public OnlineTest {
 protected:
  // Alice hosts "Mine"; Bob is on the host panel with `room` typed as its name.
  GamePeer* BobTypesARoomBesideAlices(const std::string& room) {
    // Set before the first step that can fail. A null return means some step of the set-up failed,
    // so tests assert the result before they use alice_.
    alice_ = &game().AddPeer("Alice");
    if (!onlinetest::GoOnline(game(), *alice_) || !onlinetest::Host(game(), *alice_, "Mine")) return nullptr;
    auto& bob = game().AddPeer("Bob");
    if (!onlinetest::GoOnline(game(), bob) || !bob.Click(names::kHostRoomButton)) return nullptr;
    game().Step();
    return bob.Type(names::kRoomNameInput, room) ? &bob : nullptr;
  }
  GamePeer* alice_ = nullptr;
};

TEST_P(SessionHostJoin, HostPublicAndJoinByRow) {
  auto& alice = game().AddPeer("Alice");
  auto& bob = game().AddPeer("Bob");
  ASSERT_TRUE(onlinetest::GoOnline(game(), alice));
  ASSERT_TRUE(alice.Click(names::kHostRoomButton));
  game().Step();
  ASSERT_TRUE(alice.Click(names::kDesertButton));
  ASSERT_TRUE(alice.Click(names::kMaxPlayerRightButton));  // 5
  ASSERT_TRUE(alice.Click(names::kAiRightButton));         // AI off
  ASSERT_TRUE(alice.Type(names::kRoomNameInput, "Dunes"));
  ASSERT_TRUE(alice.Click(names::kHostButton));
  ASSERT_TRUE(game().Until([&] { return alice.IsShown(names::kLobbyPanel); }));

  // Published: the host's own settings, clamped, and nothing else.
  const auto hosted = Session(alice);
  ASSERT_EQ(hosted.Properties.size(), 1u);
  const std::string gamedata = hosted.Properties.Find("gamedata")->ToString();
  // Compared as text, so the order of the keys counts too. The laps come from Alice's record
  // because this test never sets them; the other values follow from the clicks above.
  EXPECT_EQ(gamedata, R"({"sceneIndex":5,"maxPlayer":5,"laps":)" + std::to_string(Data(alice).laps) +
                          R"(,"hasAi":{"_value":0}})");
  EXPECT_EQ(hosted.MaxPlayers, 5);
  EXPECT_TRUE(hosted.IsOpen);
  EXPECT_TRUE(hosted.IsVisible);
  // Hosting leaves the menu's temporary session.
  EXPECT_FALSE(alice.Run([] { return game::NetworkManager::Instance->GetConnected(); }));

  ASSERT_TRUE(onlinetest::GoOnline(game(), bob));
  const std::string row = names::SessionRowName("Dunes");
  ASSERT_TRUE(game().Until([&] { return bob.IsShown(row); }));
  EXPECT_EQ(bob.TextOf("SessionNameText", row), "Dunes");
  EXPECT_EQ(bob.TextOf("StatusText", row), "In Lobby");
  EXPECT_EQ(bob.TextOf("PlayerCountText", row), "1/5");
  // Both values differ from what Alice published (scene 5, AI off), so the equalities after the
  // join hold only if joining overwrites Bob's record.
  Data(bob).sceneIndex = 2;
  Data(bob).includeAI = true;
  ASSERT_TRUE(onlinetest::JoinByRow(game(), bob, "Dunes"));

  const std::vector<std::string> roster = {"Alice:Is Ready", "Bob:Is Ready"};
  ASSERT_TRUE(game().Until([&] {
    return onlinetest::LobbyRows(alice) == roster && onlinetest::LobbyRows(bob) == roster;
  })) << ::testing::PrintToString(onlinetest::LobbyRows(alice))
      << " / " << ::testing::PrintToString(onlinetest::LobbyRows(bob));
  EXPECT_EQ(alice.TextOf(names::kLobbyCountText), "2/5");
  EXPECT_EQ(bob.TextOf(names::kLobbyCountText), "2/5");
  EXPECT_TRUE(bob.Logged("Recieved data"));
  // The expected values are taken from the session as Bob sees it. Note that maxPlayer lands in
  // playerCount, under another name.
  const auto read = engine::FromJson<game::SessionParams>(Session(bob).Properties.Find("gamedata")->ToString());
  ASSERT_TRUE(read.value);
  EXPECT_EQ(Data(bob).sceneIndex, read.value->sceneIndex);
  EXPECT_EQ(Data(bob).playerCount, read.value->maxPlayer);
  EXPECT_EQ(Data(bob).laps, read.value->laps);
  EXPECT_EQ(Data(bob).includeAI, read.value->hasAi);
  // Joining keeps the menu runner in its temporary session.
  EXPECT_TRUE(bob.Run([] { return game::NetworkManager::Instance->GetConnected(); }));
  EXPECT_TRUE(alice.IsShown(names::kStartGameButton));
  EXPECT_FALSE(bob.IsShown(names::kStartGameButton));
  // The message after << is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  for (auto* p : {&alice, &bob}) EXPECT_TRUE(p->Errors().empty()) << p->name() << ": " << p->Errors().front();
}

// Two players called the same get two rows; each sees its own row as its own.
TEST_P(SessionHostJoin, SameNamesGetDistinctRows) {
  // Equal names are the point here: the first player keeps the plain "Sam" and the second is
  // listed as "Sam#2" on both peers.
  auto& first = game().AddPeer("Sam");
  auto& second = game().AddPeer("Sam");
  ASSERT_TRUE(onlinetest::GoOnline(game(), first));
  ASSERT_TRUE(onlinetest::Host(game(), first, "Twins"));
  ASSERT_TRUE(onlinetest::GoOnline(game(), second));
  ASSERT_TRUE(onlinetest::JoinByRow(game(), second, "Twins"));
  ASSERT_TRUE(onlinetest::AllSee(game(), {&first, &second}, {"Sam:Is Ready", "Sam#2:Is Ready"}))
      << ::testing::PrintToString(onlinetest::LobbyRows(second));
  // The joiner toggles its own row, under the key it was given.
  ASSERT_TRUE(second.Click(names::kReadyButton, names::LobbyRowName("Sam#2")));
  // Rows start out ready, so one click turns the second to not ready. The check reads the first
  // player's lobby, which proves the change travelled and hit the right row.
  const std::vector<std::string> toggled = {"Sam:Is Ready", "Sam#2:Not Ready"};
  EXPECT_TRUE(game().Until([&] { return onlinetest::LobbyRows(first) == toggled; }))
      << ::testing::PrintToString(onlinetest::LobbyRows(first));
}

// Whatever the set-up holds, the session publishes settings every peer can play.
TEST_P(SessionHostJoin, SettingsAreClampedBeforePublishing) {
  struct Case {
    std::string host;
    int laps, players, scene;
    int wantLaps, wantScene;
    bool wantFewest;  // the fewest players, else the most the maps allow
  };
  // Laps go to the nearest limit (7 to 3, 0 to 1), but a scene outside the range falls back to 1
  // from either side, so 42 and -1 both give 1.
  const Case cases[] = {{"Ann", 7, 1, 42, 3, 1, true}, {"Ben", 0, 12, -1, 1, 1, false}};
  // Both hosts live in the same game, and Ann's room is still up when Ben hosts, so the room name
  // is built from the host's name to keep them apart.
  for (const Case& c : cases) {
    auto& host = game().AddPeer(c.host);
    ASSERT_TRUE(onlinetest::GoOnline(game(), host));
    ASSERT_TRUE(host.Click(names::kHostRoomButton));
    game().Step();
    // Written straight into the record after the panel has opened and before the host button is
    // clicked, so the values bypass the panel's own buttons and reach hosting out of range.
    game::GameData& data = Data(host);
    data.laps = c.laps;
    data.playerCount = c.players;
    data.sceneIndex = c.scene;
    data.includeAI = true;
    ASSERT_TRUE(host.Type(names::kRoomNameInput, c.host + "Room"));
    ASSERT_TRUE(host.Click(names::kHostButton));
    ASSERT_TRUE(game().Until([&] { return host.IsShown(names::kLobbyPanel); })) << c.host;
    const int slots = host.Run([] { return game::NetworkManager::Instance->startSlots; });
    // The upper limit is the smaller of the general maximum and the start slots the maps offer, so
    // Ben's 12 ends at whichever is lower.
    const int players = c.wantFewest ? game::kMinSessionPlayers : std::min(game::kMaxSessionPlayers, slots);
    const auto hosted = Session(host);
    EXPECT_EQ(hosted.Properties.Find("gamedata")->ToString(),
              R"({"sceneIndex":)" + std::to_string(c.wantScene) + R"(,"maxPlayer":)" + std::to_string(players) +
                  R"(,"laps":)" + std::to_string(c.wantLaps) + R"(,"hasAi":{"_value":1}})")
        << c.host;
    EXPECT_EQ(hosted.MaxPlayers, players) << c.host;
  }
}

TEST_P(SessionHostJoin, HostingATakenNameJoinsNothing) {
  GamePeer* typed = BobTypesARoomBesideAlices("Mine");
  ASSERT_TRUE(typed);
  GamePeer& alice = *alice_;
  GamePeer& bob = *typed;
  ASSERT_TRUE(bob.Click(names::kHostButton));
  ASSERT_TRUE(game().Until([&] { return bob.Logged("Session start failed = SessionNameTaken"); }));
  EXPECT_FALSE(bob.IsShown(names::kLobbyPanel));
  // Alice still being alone shows that the failed hosting did not turn into a join of her room.
  EXPECT_EQ(Session(alice).PlayerCount, 1);
  EXPECT_EQ(onlinetest::LobbyRows(alice), (std::vector<std::string>{"Alice:Is Ready"}));

  // Bob is told why, and gets his list and count back.
  EXPECT_TRUE(bob.IsShown(names::kDisconnectionPanel));
  EXPECT_EQ(bob.TextOf("Text", names::kDisconnectionPanel), "That room name is already taken");
  // Bob has to be connected again before he goes back, because the check below expects the server
  // list to open at once.
  ASSERT_TRUE(game().Until([&] { return bob.Run([] { return game::NetworkManager::Instance->GetConnected(); }); }));
  ASSERT_TRUE(bob.Click(names::kDisconnectionBackButton));
  ASSERT_TRUE(onlinetest::OpenMultiplayer(game(), bob));
  EXPECT_TRUE(bob.IsShown(names::kServerListPanel)) << "connected: the list opens at once";
  EXPECT_TRUE(game().Until([&] { return bob.IsShown(names::SessionRowName("Mine")); }));
  // Read anew on each poll: the text may be empty or "0" until a count arrives.
  const auto online = [&] { return bob.TextOf(names::kActivePlayersText); };
  EXPECT_TRUE(game().Until([&] { return !online().empty() && online() != "0"; })) << online();
}

// A room named by a row click earlier does not replace the name the host panel shows.
TEST_P(SessionHostJoin, HostingUsesTheNameThePanelShows) {
  GamePeer* typed = BobTypesARoomBesideAlices("Other");
  ASSERT_TRUE(typed);
  GamePeer& bob = *typed;
  ASSERT_TRUE(bob.Click(names::kBackButton));
  ASSERT_TRUE(onlinetest::OpenMultiplayer(game(), bob));
  // The row names "Mine" as the room to join; Bob joins it and leaves again.
  ASSERT_TRUE(onlinetest::JoinByRow(game(), bob, "Mine"));
  // Leaving takes time, so the wait below asks for both the server list and a second "Main menu
  // yay" in the log before Bob hosts.
  ASSERT_TRUE(bob.Click(names::kLeaveRoomButton));
  ASSERT_TRUE(
      game().Until([&] { return bob.IsShown(names::kServerListPanel) && bob.CountLogged("Main menu yay") == 2; }));
  ASSERT_TRUE(bob.Click(names::kHostRoomButton));
  game().Step();
  // Opening the host panel has put "Other" back in place of the "Mine" left by the row click. This
  // is checked before hosting, so a wrong name shows up here and not as a failed start.
  EXPECT_EQ(bob.Run([] { return game::NetworkManager::Instance->sessionJoinName().value_or(""); }), "Other");
  ASSERT_TRUE(bob.Click(names::kHostButton));
  ASSERT_TRUE(game().Until([&] { return bob.IsShown(names::kLobbyPanel); }));
  EXPECT_EQ(Session(bob).Name, "Other");
  // Bob's room is a session of its own, so Alice's count stays at 1 and her lobby drops his row.
  EXPECT_EQ(Session(*alice_).PlayerCount, 1);
  const std::vector<std::string> aliceAlone = {"Alice:Is Ready"};
  EXPECT_TRUE(game().Until([&] { return onlinetest::LobbyRows(*alice_) == aliceAlone; }));
}

INSTANTIATE_TEST_SUITE_P(Conditions, SessionHostJoin, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
