#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "core/GameManager.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

net::SessionInfo Session(GamePeer& peer) {
  return peer.Run([] { return game::NetworkManager::runnerInstance->SessionInfo(); });
}

game::GameData& Data(GamePeer& peer) {
  return *peer.Run([] { return game::GameManager::Instance->gameData; });
}

class SessionHostJoin : public OnlineTest {};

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
  Data(bob).sceneIndex = 2;
  Data(bob).includeAI = true;
  ASSERT_TRUE(onlinetest::JoinByRow(game(), bob, "Dunes"));

  const std::vector<std::string> roster = {"Alice:Is Ready", "Bob:Is Ready"};
  ASSERT_TRUE(game().Until([&] { return onlinetest::LobbyRows(alice) == roster && onlinetest::LobbyRows(bob) == roster; }))
      << ::testing::PrintToString(onlinetest::LobbyRows(alice)) << " / " << ::testing::PrintToString(onlinetest::LobbyRows(bob));
  EXPECT_EQ(alice.TextOf(names::kLobbyCountText), "2/5");
  EXPECT_EQ(bob.TextOf(names::kLobbyCountText), "2/5");
  EXPECT_TRUE(bob.Logged("Recieved data"));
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
  for (auto* p : {&alice, &bob}) EXPECT_TRUE(p->Errors().empty()) << p->name() << ": " << p->Errors().front();
}

// Two players called the same get two rows; each sees its own row as its own.
TEST_P(SessionHostJoin, SameNamesGetDistinctRows) {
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
  const std::vector<std::string> toggled = {"Sam:Is Ready", "Sam#2:Not Ready"};
  EXPECT_TRUE(game().Until([&] { return onlinetest::LobbyRows(first) == toggled; }))
      << ::testing::PrintToString(onlinetest::LobbyRows(first));
}

TEST_P(SessionHostJoin, HostingATakenNameJoinsNothing) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice"}, "Mine");
  ASSERT_EQ(peers.size(), 1u);
  GamePeer& alice = *peers[0];
  auto& bob = game().AddPeer("Bob");
  ASSERT_TRUE(onlinetest::GoOnline(game(), bob));
  ASSERT_TRUE(bob.Click(names::kHostRoomButton));
  game().Step();
  ASSERT_TRUE(bob.Type(names::kRoomNameInput, "Mine"));
  ASSERT_TRUE(bob.Click(names::kHostButton));
  ASSERT_TRUE(game().Until([&] { return bob.Logged("Session start failed = SessionNameTaken"); }));
  EXPECT_FALSE(bob.IsShown(names::kLobbyPanel));
  EXPECT_EQ(Session(alice).PlayerCount, 1);
  EXPECT_EQ(onlinetest::LobbyRows(alice), (std::vector<std::string>{"Alice:Is Ready"}));
}

INSTANTIATE_TEST_SUITE_P(Conditions, SessionHostJoin, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
