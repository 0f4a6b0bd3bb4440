/*
 * Checks the lobby screen and its chat from the side of one local player. Tests open the lobby
 * with a master flag, an own id and a room limit, then feed it rosters through UpdateLobby the way
 * the network side would. What the player does goes the other way: clicks are recorded by the
 * lobby fake as loads, kicks, ready states, leaves and sent lines, and the screen changes its rows
 * only when a new roster arrives. The chat tests build on the same fixture with the lobby already
 * open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineMenuFixture.h"
#include "menus/ChatUI.h"
#include "menus/LobbyData.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace {

using game::LobbyEntry;
namespace names = content::menu;

class MenusLobby : public menustest::OnlineMenu {
 protected:
  // Opens the lobby as the lobby object does when it has been spawned.
  void Open(bool master, int self = 1, int limit = 4) { menu().OpenLobby(lobby_, master, self, limit); }

  // Looked up anew on each call, so a test sees the rows as the last roster left them.
  engine::Ref<game::LobbyData> Row(const std::string& player) {
    return menustest::FindComponent<game::LobbyData>(names::LobbyRowName(player), menu().lobbyDataContentHolder.get());
  }
  // Visible and clickable are separate flags: a toggle can be shown but refuse clicks, or be
  // hidden whatever its clickable flag says. The defaulted comparison lets a whole row state be
  // checked at once.
  struct Shown {
    bool ready, readyClickable, kick;
    bool operator==(const Shown&) const = default;
  };
  Shown ButtonsOf(const std::string& player) {
    const auto row = Row(player);
    return {row->readyButton->gameObject().activeSelf(), row->readyButton->interactable, row->kickButton->activeSelf()};
  }
};

TEST_F(MenusLobby, OpenShowsTheLobbyAndTheStartOnlyToTheMaster) {
  // Both rounds use the same menu, so the second also proves that the start button is switched off
  // again for a player who is not the master.
  for (const bool master : {true, false}) {
    SCOPED_TRACE(master ? "master" : "other");
    Open(master, 7, 6);
    EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "LobbyPanel"}));
    EXPECT_EQ(menu().startGameButton->activeSelf(), master);
    EXPECT_EQ(menu().isMaster, master);
    EXPECT_EQ(menu().playerId, 7);
    EXPECT_EQ(menu().maxPlayersInRoom, 6);
  }
}

// The lobby is left through Leave or a kick; the frame's Back shows on the other screens.
TEST_F(MenusLobby, TheFramesBackIsHiddenInTheLobbyOnly) {
  for (const bool master : {true, false}) {
    SCOPED_TRACE(master ? "master" : "other");
    Open(master);
    EXPECT_FALSE(menu().multiplayerBackButton->activeSelf());
    menu().HostPanel();
    EXPECT_TRUE(menu().multiplayerBackButton->activeSelf());
    Open(master);
    menu().PrivateJoinPanel();
    EXPECT_TRUE(menu().multiplayerBackButton->activeSelf());
  }
}

TEST_F(MenusLobby, CountStartPermissionAndTheNotReadyWarning) {
  Open(true);
  menu().UpdateLobby({{"Ada", 1, true}});
  EXPECT_EQ(menu().activePlayersInLobby->text, "1/4");
  EXPECT_FALSE(menu().canPlay);
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().lobbyPanel, names::kStartGameButton));
  EXPECT_EQ(lobby_->loads, 0) << "one player cannot start";
  // The warning fades in and out by itself: well visible after 0.45 seconds, and 3 seconds later
  // at exactly 0. The raycast flag has to fall with it, or an invisible warning would go on
  // catching clicks.
  world_.Seconds(0.45f);
  EXPECT_GT(menu().playerNotReadyWarning->alpha, 0.5f);
  EXPECT_TRUE(menu().playerNotReadyWarning->blocksRaycasts);
  world_.Seconds(3);
  EXPECT_EQ(menu().playerNotReadyWarning->alpha, 0);
  EXPECT_FALSE(menu().playerNotReadyWarning->blocksRaycasts);

  // Starting needs at least two players and all of them ready. One ready player fails on the
  // count, Ada and Bob fail while Bob is not ready, and the last roster passes.
  menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, false}});
  EXPECT_EQ(menu().activePlayersInLobby->text, "2/4");
  EXPECT_FALSE(menu().canPlay);
  menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, true}});
  EXPECT_TRUE(menu().canPlay);
  ASSERT_TRUE(menustest::Click(menu().lobbyPanel, names::kStartGameButton));
  EXPECT_EQ(lobby_->loads, 1);
}

TEST_F(MenusLobby, RowsShowReadyStateAndStayInPlace) {
  Open(false, 2);
  menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, false}, {"Cy", 3, true}});
  EXPECT_EQ(
      Rows(menu().lobbyDataContentHolder),
      (std::vector<std::string>{names::LobbyRowName("Ada"), names::LobbyRowName("Bob"), names::LobbyRowName("Cy")}));
  const auto bob = Row("Bob");
  EXPECT_EQ(bob->isReadyField->text, "Not Ready");
  EXPECT_FALSE(bob->isReadyIcon->activeSelf());
  EXPECT_TRUE(bob->isNotReadyIcon->activeSelf());
  EXPECT_EQ(Row("Ada")->isReadyField->text, "Is Ready");
  EXPECT_TRUE(Row("Ada")->isReadyIcon->activeSelf());
  EXPECT_FALSE(Row("Ada")->isNotReadyIcon->activeSelf());

  const auto cy = Row("Cy");
  // Ada leaves and Dee joins. Bob and Cy must keep the very same row objects, which the
  // comparisons with the references taken earlier show, and Ada's entry must leave the dictionary,
  // so its size is 3 and not 4.
  menu().UpdateLobby({{"Bob", 2, true}, {"Cy", 3, true}, {"Dee", 4, true}});
  EXPECT_EQ(
      Rows(menu().lobbyDataContentHolder),
      (std::vector<std::string>{names::LobbyRowName("Bob"), names::LobbyRowName("Cy"), names::LobbyRowName("Dee")}));
  EXPECT_EQ(Row("Bob"), bob);
  EXPECT_EQ(Row("Cy"), cy);
  EXPECT_EQ(bob->isReadyField->text, "Is Ready");
  EXPECT_EQ(menu().lobbyDataDict.size(), 3u);
}

TEST_F(MenusLobby, ButtonsFollowTheOwnRowAndTheMaster) {
  struct Case {
    bool master;
    const char* row;
    Shown shown;
  };
  // Ada is the local player (id 1).
  const Case cases[] = {
      {true, "Ada", {false, false, false}},  // the master has no toggle: it leaves the template's clickable flag
      {true, "Bob", {true, false, true}},
      {false, "Ada", {true, true, false}},
      {false, "Bob", {true, false, false}},  // shown as the template leaves it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.master ? "master, row " : "other, row ") + c.row);
    // A later roster reuses the row of a name it already knows, so without a reload the flags set
    // by one case would carry over into the next.
    world_->Run([&] { world_->LoadSceneNow(content::kMainMenuSceneIndex); });  // fresh rows
    world_.Frames(1);
    Open(c.master, 1);
    menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, true}});
    EXPECT_EQ(ButtonsOf(c.row), c.shown);
  }
}

// The start and kick controls follow the master when it changes (the master left).
TEST_F(MenusLobby, ControlsFollowANewMaster) {
  Open(false, 2);
  menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, false}, {"Cy", 3, true}});
  EXPECT_FALSE(menu().startGameButton->activeSelf());
  menu().UpdateLobby({{"Bob", 2, false}, {"Cy", 3, true}});
  // The rows were already drawn by the roster before, so this call has to update them itself. Bob,
  // the local player, loses his toggle and gains no kick on his own row, while Cy's row gains one.
  menu().SetLobbyMaster(true);
  EXPECT_TRUE(menu().isMaster);
  EXPECT_TRUE(menu().startGameButton->activeSelf());
  EXPECT_EQ(ButtonsOf("Bob").ready, false);
  EXPECT_EQ(ButtonsOf("Bob").kick, false);
  EXPECT_EQ(ButtonsOf("Cy"), (Shown{true, false, true}));
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menustest::Find(names::LobbyRowName("Cy")), names::kKickButton));
  // The kick passes on the player's id, not the position of the row, which would be 1 here.
  EXPECT_EQ(lobby_->kicks, std::vector<int>{3});
  menu().UpdateLobby({{"Bob", 2, true}, {"Cy", 3, true}});
  EXPECT_EQ(ButtonsOf("Cy").kick, true) << "a later redraw keeps the new master's view";

  menu().SetLobbyMaster(false);
  EXPECT_FALSE(menu().startGameButton->activeSelf());
  EXPECT_EQ(ButtonsOf("Cy").kick, false);
}

TEST_F(MenusLobby, ReadyToggleAsksForTheInvertedFlagAndWaitsForTheRoster) {
  Open(false, 2);
  menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, true}});
  world_.Frames(1);
  const auto own = menustest::Find(names::LobbyRowName("Bob"));
  // Bob stands as ready, so the click asks for false.
  ASSERT_TRUE(menustest::Click(own, names::kReadyButton));
  EXPECT_EQ(lobby_->readyStates, std::vector<bool>{false});
  EXPECT_EQ(Row("Bob")->isReadyField->text, "Is Ready") << "the row changes only with the roster";
  EXPECT_FALSE(menustest::Click(menustest::Find(names::LobbyRowName("Ada")), names::kReadyButton))
      << "another player's toggle cannot be clicked";
  EXPECT_FALSE(menustest::Click(menustest::Find(names::LobbyRowName("Ada")), names::kKickButton));
  EXPECT_TRUE(lobby_->kicks.empty());
}

TEST_F(MenusLobby, LeaveAsksTheLobbyAndClosesThePanels) {
  Open(false);
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().lobbyPanel, names::kLeaveRoomButton));
  EXPECT_EQ(lobby_->leaves, 1);
  // The surrounding multiplayer panel closes too, not just the lobby inside it.
  EXPECT_TRUE(OpenPanels().empty());
}

TEST_F(MenusLobby, PlayerNamesAreText) {
  Open(true);
  const std::string name = "<#FF0000>x</color>";
  menu().UpdateLobby({{"Ada", 1, true}, {name, 2, true}});
  // The row is found by the raw name, tags included; the tags must show up as characters in the
  // field and not be taken as colour.
  const auto row = Row(name);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->playerNameField->shownText(), name);
}

class MenusChat : public MenusLobby {
 protected:
  game::ChatUI& chat() { return *game::ChatUI::instance.Get(); }
  // In this fixture the name hides the row struct inherited from MenusLobby, so Shown() is the
  // chat text.
  engine::Ref<ui::Text> Shown() { return menustest::FindComponent<ui::Text>(names::kChatText); }
  void SetUp() override {
    MenusLobby::SetUp();
    Open(false);
    world_.Frames(1);
  }
};

TEST_F(MenusChat, LinesAppendInArrivalOrderInTheLineFormat) {
  chat().RecieveAndShowMessage("Ada", "hello");
  chat().RecieveAndShowMessage("Bob", "hi Ada");
  // The colour tag encloses the name, the colon and the spaces around them; one more space
  // separates the message, and each line ends with a newline.
  EXPECT_EQ(Shown()->text,
            "<#A1FF7A> Ada :  </color> hello\n"
            "<#A1FF7A> Bob :  </color> hi Ada\n");
  const auto runs = Shown()->runs();
  ASSERT_FALSE(runs.empty());
  engine::Color green;
  ASSERT_TRUE(ui::RichText::ParseColor("#A1FF7A", green));
  EXPECT_EQ(runs[0].color, green);
}

// Remote names and messages show exactly as typed: they cannot colour, close the name's
// colour, or start lines of their own.
TEST_F(MenusChat, RemoteTextIsEscapedAndStaysOnItsLine) {
  const std::string name = "</color><b>Eve";
  const std::string message = "<#FF0000>red</color> &lt;\nBob :  fake";
  chat().RecieveAndShowMessage(name, message);
  EXPECT_EQ(chat().lineCount(), 1u);
  // Strip removes the line's own colour tags and keeps what was typed. The three spaces after the
  // colon are two from inside the colour tag and one before the message. The typed newline has
  // become a space, so "Bob :  fake" cannot pass as a second line, and the typed &lt; stays four
  // characters instead of turning into a bracket.
  EXPECT_EQ(ui::RichText::Strip(Shown()->text), " " + name + " :   " + "<#FF0000>red</color> &lt; Bob :  fake" + "\n");
  engine::Color green;
  ASSERT_TRUE(ui::RichText::ParseColor("#A1FF7A", green));
  for (const auto& run : Shown()->runs()) {
    EXPECT_FALSE(run.bold);
    // Stripped text says nothing about colour, so the runs are checked as well: the message keeps
    // the label's colour and the name stays green despite its closing tag.
    if (run.text.find("red") != std::string::npos) {
      EXPECT_EQ(run.color, Shown()->color);
    }
    if (run.text.find("Eve") != std::string::npos) {
      EXPECT_EQ(run.color, green);
    }
  }
}

TEST_F(MenusChat, KeepsTheLastHundredLines) {
  for (int i = 1; i <= 101; ++i) chat().RecieveAndShowMessage("Ada", "m" + std::to_string(i));
  EXPECT_EQ(chat().lineCount(), game::ChatUI::kMaxLines);
  const std::string& text = Shown()->text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
  // The bracket before and the newline after keep m10, m100 and m101 from matching. With 101 lines
  // sent and 100 kept, just m1 is dropped and m2 moves to position 0.
  EXPECT_EQ(text.find("> m1\n"), std::string::npos);
  EXPECT_EQ(text.find("<#A1FF7A> Ada :  </color> m2\n"), 0u);
  EXPECT_NE(text.find("> m101\n"), std::string::npos);
}

TEST_F(MenusChat, ANewLobbyStartsWithAnEmptyChat) {
  chat().RecieveAndShowMessage("Ada", "old");
  Open(true);
  EXPECT_EQ(Shown()->text, "");
  EXPECT_EQ(chat().lineCount(), 0u);
  chat().RecieveAndShowMessage("Bob", "new");
  EXPECT_EQ(Shown()->text, "<#A1FF7A> Bob :  </color> new\n");
}

TEST_F(MenusChat, SendNeedsTextAndClearsTheInput) {
  auto input = menustest::FindComponent<ui::InputField>(names::kChatInput);
  auto send = menustest::FindComponent<ui::Button>(names::kChatSendButton);
  EXPECT_FALSE(send->Click()) << "nothing typed yet";
  ASSERT_TRUE(input->SetTextFromInput("x"));
  EXPECT_TRUE(send->interactable);
  ASSERT_TRUE(input->SetTextFromInput(""));
  EXPECT_FALSE(send->interactable);
  ASSERT_TRUE(input->SetTextFromInput("gl hf"));
  ASSERT_TRUE(send->Click());
  EXPECT_EQ(lobby_->sent, std::vector<std::string>{"gl hf"});
  // Sending empties the input from code, not by typing, and the button must still go back to
  // disabled as it does for an emptied input.
  EXPECT_EQ(input->text(), "");
  EXPECT_FALSE(send->interactable);
  EXPECT_EQ(Shown()->text, "") << "the own line comes back through the lobby's chat call";
}

}  // namespace
