/*
 * Checks what the members of a lobby share while they wait: ready marks, the start that depends on
 * them, and the chat. Input goes in through a peer's buttons and text fields, or straight through
 * SendTextMessage, and the tests then step the game until the other peers show the same rows or
 * text. Expected chat text is built with ChatUI::ChatLine, so the tests follow its format instead
 * of spelling it out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "menus/ChatUI.h"
#include "multiplayer/LobbyManagement.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

// Copies the messages into a string while the peer's world is current, because ChatUI::instance is
// looked up per peer.
std::string Chat(GamePeer& peer) {
  return peer.Run([] { return std::string(game::ChatUI::instance->messages()); });
}

// Counts line breaks, one for each chat line.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class LobbyReadyChat : public OnlineTest {
 protected:
  bool AllSee(const std::vector<GamePeer*>& peers, const std::vector<std::string>& rows) {
    return onlinetest::AllSee(game(), peers, rows);
  }
  // Reads the warning's blocksRaycasts flag as the sign that it is up.
  static bool Warned(GamePeer& host) {
    return host.Run([] { return game::MainMenuUI::Instance->playerNotReadyWarning->blocksRaycasts; });
  }
};

TEST_P(LobbyReadyChat, ReadyTogglesReachEveryPeerAndTheStartWaitsForThem) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob", "Carol"});
  ASSERT_EQ(peers.size(), 3u);
  GamePeer& alice = *peers[0];
  GamePeer& bob = *peers[1];
  GamePeer& carol = *peers[2];

  ASSERT_TRUE(bob.Click(names::kReadyButton, names::LobbyRowName("Bob")));
  ASSERT_TRUE(AllSee(peers, {"Alice:Is Ready", "Bob:Not Ready", "Carol:Is Ready"}));
  // Nobody toggles another player's row.
  EXPECT_FALSE(carol.Click(names::kReadyButton, names::LobbyRowName("Bob")));
  EXPECT_FALSE(alice.Click(names::kReadyButton, names::LobbyRowName("Bob")));

  ASSERT_TRUE(alice.Click(names::kStartGameButton));
  EXPECT_TRUE(Warned(alice));
  // The steps give a wrongly accepted start time to load the map before the scenes are compared.
  game().Step(60);
  for (auto* p : peers) EXPECT_EQ(p->ActiveScene(), content::kMainMenuSceneIndex) << p->name();
  // Zero refusals show that the two failed clicks on Bob's row sent no call that the service had
  // to turn down.
  EXPECT_TRUE(game().service().stats().refused == 0u);

  ASSERT_TRUE(bob.Click(names::kReadyButton, names::LobbyRowName("Bob")));
  ASSERT_TRUE(AllSee(peers, {"Alice:Is Ready", "Bob:Is Ready", "Carol:Is Ready"}));
  EXPECT_TRUE(alice.Run([] { return game::MainMenuUI::Instance->canPlay; }));
}

TEST_P(LobbyReadyChat, ChatKeepsTheOrderShowsTextAsTextAndKeepsTheLast100Lines) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  GamePeer& alice = *peers[0];
  GamePeer& bob = *peers[1];

  ASSERT_TRUE(bob.Type(names::kChatInput, "<b>hi</b> <color=red>"));
  ASSERT_TRUE(bob.Click(names::kChatSendButton));
  const std::string first = game::ChatUI::ChatLine("Bob", "<b>hi</b> <color=red>");
  ASSERT_TRUE(game().Until([&] { return Chat(alice) == first; })) << Chat(alice);
  EXPECT_EQ(Chat(bob), first);
  // Needed besides the comparison above: both sides of that one come from ChatLine, so they would
  // agree even if nothing were escaped.
  EXPECT_EQ(first.find("<b>"), std::string::npos) << "markup must be escaped: " << first;

  ASSERT_TRUE(alice.Type(names::kChatInput, "second"));
  ASSERT_TRUE(alice.Click(names::kChatSendButton));
  const std::string both = first + game::ChatUI::ChatLine("Alice", "second");
  ASSERT_TRUE(game().Until([&] { return Chat(alice) == both && Chat(bob) == both; })) << Chat(bob);

  for (int i = 1; i <= 101; ++i)
    alice.Run([&] { game::LobbyManagement::instance->SendTextMessage("line " + std::to_string(i)); });
  const std::string last = game::ChatUI::ChatLine("Alice", "line 101");
  // Waiting for the last line is enough, as the messages arrive in the order they were sent.
  ASSERT_TRUE(game().Until([&] { return Chat(bob).ends_with(last); }));
  for (auto* p : peers) {
    const std::string text = Chat(*p);
    EXPECT_EQ(Lines(text), 100) << p->name();
    EXPECT_TRUE(text.starts_with(game::ChatUI::ChatLine("Alice", "line 2"))) << p->name();
    // The text on screen has to match the stored messages, so trimming must reach the display too.
    EXPECT_EQ(p->TextOf(names::kChatText), text) << p->name();
  }
}

// A message longer than the networked string arrives cut, never as more than one line.
TEST_P(LobbyReadyChat, LongMessagesAreCutTo64CodePoints) {
  const auto peers = onlinetest::OpenLobby(game(), {"Alice", "Bob"});
  ASSERT_EQ(peers.size(), 2u);
  const std::string longText(100, 'x');
  peers[1]->Run([&] { game::LobbyManagement::instance->SendTextMessage(longText); });
  // Of the 100 letters 64 remain. Comparing the whole chat also shows that the other 36 did not
  // turn up as a second line.
  const std::string line = game::ChatUI::ChatLine("Bob", std::string(64, 'x'));
  EXPECT_TRUE(game().Until([&] { return Chat(*peers[0]) == line && Chat(*peers[1]) == line; })) << Chat(*peers[0]);
}

INSTANTIATE_TEST_SUITE_P(Conditions, LobbyReadyChat, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
