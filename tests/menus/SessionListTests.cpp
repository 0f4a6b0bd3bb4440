/*
 * Drives the main menu's region and session lists against a fake session manager and checks the
 * rows, labels, open panels and recorded requests that come out. Tests set the fake's public
 * fields, open a list, advance world time so that the once-a-second refresh runs, and read the UI
 * back. Two fixtures add row readers to OnlineMenu, and a third seeds the fake before the scene
 * loads. Removed rows stay in their container until a frame has run, so checks either skip pending
 * ones or step a frame first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OnlineMenuFixture.h"
#include "menus/RegionButton.h"
#include "menus/SessionButton.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace {

using menustest::Listed;
namespace names = content::menu;

class MenusRegionList : public menustest::OnlineMenu {
 protected:
  // Reads the labels in container order, skipping rows that wait for destruction. Each remaining
  // child must carry a RegionButton with its text bound, because the result is used unchecked.
  std::vector<std::string> RowTexts() {
    std::vector<std::string> texts;
    for (const auto* child : menu().regionListContentHolder->transform().children())
      if (!child->gameObject().IsDestroyPending())
        texts.push_back(child->gameObject().GetComponent<game::RegionButton>()->text->text);
    return texts;
  }
};

TEST(MenusRegionNames, TableCodesAreNamedAndOthersShownAsTheyAre) {
  struct Case {
    const char* code;
    const char* row;
    const char* header;
  };
  // A code outside the table passes through as its own row text, and the header is the row text in
  // capitals: "mars" gives "mars" and "MARS", "usw" gives "USA, West" and "USA, WEST".
  const Case cases[] = {
      {"asia", "Asia", "ASIA"},
      {"au", "Australia", "AUSTRALIA"},
      {"cae", "Canada, East", "CANADA, EAST"},
      {"eu", "Europe", "EUROPE"},
      {"hk", "Hong Kong", "HONG KONG"},
      {"in", "India", "INDIA"},
      {"jp", "Japan", "JAPAN"},
      {"kr", "South Korea", "SOUTH KOREA"},
      {"sa", "South Africa", "SOUTH AFRICA"},
      {"tr", "Turkey", "TURKEY"},
      {"uae", "UAE", "UAE"},
      {"us", "USA, East", "USA, EAST"},
      {"usw", "USA, West", "USA, WEST"},
      {"ussc", "USA, South Central", "USA, SOUTH CENTRAL"},
      {"EU", "EU", "EU"},  // matched case-sensitively
      {"mars", "mars", "MARS"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(game::RegionDisplayName(c.code), c.row);
    EXPECT_EQ(game::RegionHeaderName(c.code), c.header);
  }
}

TEST_F(MenusRegionList, RowsFollowThePingStablyAndJoinTheirRegion) {
  menu().MultiplayerSelected();
  ASSERT_EQ(sessions_->regionRequests, 1);
  // The us row comes first with 25. The eu and mars rows tie at 40 and must keep the order they
  // were passed in, which an unstable sort would not guarantee.
  menu().SetUpRegions({{"eu", 40}, {"us", 25}, {"mars", 40}});
  EXPECT_EQ(
      Rows(menu().regionListContentHolder),
      (std::vector<std::string>{names::RegionRowName("us"), names::RegionRowName("eu"), names::RegionRowName("mars")}));
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"USA, East", "Europe", "mars"}));

  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().regionPanel, names::RegionRowName("mars")));
  EXPECT_TRUE(world_.Logged("Clicked on mars"));
  // The fake only records the code and completes nothing, so the menu stays in its waiting state
  // until the test calls ShowSessionList itself.
  EXPECT_EQ(sessions_->joinedRegions, std::vector<std::string>{"mars"});
  EXPECT_TRUE(OpenPanels().empty()) << "nothing is shown while the region is joined";
  EXPECT_TRUE(menu().waitingConnection);
  EXPECT_EQ(menu().regionName->text, "MARS");

  menu().ShowSessionList();  // the join succeeded
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "ServerListPanel"}));
  // Opening the list uses up the flag. A later ShowSessionList with neither this flag nor a
  // pending return opens no panel.
  EXPECT_FALSE(menu().waitingConnection);
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

// A list that arrives again (after a failed join, say) replaces the rows instead of adding to them.
TEST_F(MenusRegionList, AListArrivingAgainRebuildsTheRows) {
  menu().MultiplayerSelected();
  menu().SetUpRegions({{"eu", 40}, {"us", 25}});
  world_.Frames(1);
  // Two regions return with new pings and one is new, so the order must come from 10, 20, 30 and
  // not from the earlier values.
  menu().SetUpRegions({{"eu", 10}, {"jp", 20}, {"us", 30}});
  EXPECT_EQ(
      Rows(menu().regionListContentHolder),
      (std::vector<std::string>{names::RegionRowName("eu"), names::RegionRowName("jp"), names::RegionRowName("us")}));
  world_.Frames(1);
  // Counts the raw children, unlike Rows, which skips pending ones. After a frame the two old rows
  // must really be gone, leaving 3 and not 5.
  EXPECT_EQ(menu().regionListContentHolder->transform().children().size(), 3u);
  menu().SetUpRegions({});
  world_.Frames(1);
  EXPECT_TRUE(menu().regionListContentHolder->transform().children().empty());
}

TEST_F(MenusRegionList, ARegionNameIsShownAsTextNotMarkup) {
  menu().MultiplayerSelected();
  menu().SetUpRegions({{"<b>x</b>", 1}});
  const auto row = menustest::FindComponent<game::RegionButton>(names::RegionRowName("<b>x</b>"));
  ASSERT_TRUE(row);
  // The shown text equals the raw code, tags included, so nothing was taken as formatting.
  EXPECT_EQ(row->text->shownText(), "<b>x</b>");
  menu().ThisRegionSelected("<b>x</b>");
  // The code is not in the table, so the header is its capitals, and the capitalised tags must
  // stay plain text too.
  EXPECT_EQ(menu().regionName->shownText(), "<B>X</B>");
}

class MenusSessionList : public menustest::OnlineMenu {
 protected:
  // Searches only under the session list holder. The result is null when no object of that name
  // lies there.
  engine::Ref<game::SessionButton> Row(const std::string& session) {
    return menustest::FindComponent<game::SessionButton>(names::SessionRowName(session),
                                                         menu().sessionListContentHolder.get());
  }
  std::string Label(const std::string& session, const char* label) {
    const auto text = menustest::FindComponent<ui::Text>(label, menustest::Find(names::SessionRowName(session)).get());
    return text ? text->text : std::string("<none>");
  }
};

TEST_F(MenusSessionList, HeaderShowsOnlineCountAndWholeMilliseconds) {
  // The ping is in seconds and the header shows milliseconds with the fraction cut off: 0.0875 is
  // 87.5 ms and shows as 87, where rounding would give 88.
  sessions_->ping = 0.0875;
  sessions_->playerCount = 5;
  OpenSessionList();
  EXPECT_EQ(menu().regionPing->text, "87");
  EXPECT_EQ(menu().activePlayers->text, "5");
  sessions_->ping = 0.25;
  // Slightly more than the one-second refresh period, so a pass is sure to fall inside despite
  // frame steps.
  world_.Seconds(1.05f);
  EXPECT_EQ(menu().regionPing->text, "250");
  // Each value upsets a plain conversion in its own way: -0.0 can print with a minus sign, 1e300
  // fits no integer type, and NaN fails every ordered comparison, so a simple range check may let
  // it through.
  for (const double nonsense : {-0.0, 1e300, std::nan("")}) {
    sessions_->ping = nonsense;
    world_.Seconds(1);
    const std::string& shown = menu().regionPing->text;
    EXPECT_FALSE(shown.empty());
    // Digits only: a nonsense ping must not wrap to a negative number.
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](char c) { return c >= '0' && c <= '9'; })) << shown;
  }
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

TEST_F(MenusSessionList, RowsShowLockStateAndCount) {
  // The last two arguments of Listed are open and locked, so "Locked" is an open session with a
  // password and "Racing" is a closed one.
  sessions_->sessions = {Listed("Open", 2, 4), Listed("Locked", 1, 8, true, true), Listed("Racing", 4, 4, false)};
  OpenSessionList();
  ASSERT_EQ(Rows(menu().sessionListContentHolder),
            (std::vector<std::string>{names::SessionRowName("Open"), names::SessionRowName("Locked"),
                                      names::SessionRowName("Racing")}));
  struct Case {
    const char* name;
    const char* status;
    const char* count;
    bool locked;
    bool canJoin;
  };
  // A lock does not make a row unjoinable: "Locked" still reads "In Lobby" and can be joined, as
  // the password is asked for after the click. The status text and its colour go with joinable.
  const Case cases[] = {
      {"Open", "In Lobby", "2/4", false, true},
      {"Locked", "In Lobby", "1/8", true, true},
      {"Racing", "Playing", "4/4", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = Row(c.name);
    ASSERT_TRUE(row);
    EXPECT_EQ(Label(c.name, "SessionNameText"), c.name);
    EXPECT_EQ(Label(c.name, "StatusText"), c.status);
    EXPECT_EQ(row->statusText->color, c.canJoin ? row->inLobbyColour : row->playingColour);
    EXPECT_EQ(Label(c.name, "PlayerCountText"), c.count);
    EXPECT_EQ(row->lockStatusImage->sprite, c.locked ? row->lockSprite : row->openSprite);
    EXPECT_EQ(row->locked(), c.locked);
    EXPECT_EQ(row->joinable(), c.canJoin);
  }
}

TEST_F(MenusSessionList, RefreshKeepsRowsThatStayAndAppendsNewOnes) {
  sessions_->sessions = {Listed("A", 1, 4), Listed("B", 1, 4), Listed("C", 1, 4)};
  OpenSessionList();
  // These references are taken before the refresh so that the test can compare identity
  // afterwards: a kept session must keep the same component, not get a new row with the same name.
  const auto b = Row("B");
  const auto c = Row("C");
  const auto a = Row("A");
  // A is gone, B and C stay with changed data, and D is new. The kept rows are updated in place
  // and D goes to the end.
  sessions_->sessions = {Listed("B", 3, 4, false), Listed("C", 2, 4), Listed("D", 1, 2)};
  world_.Seconds(1.05f);
  EXPECT_EQ(
      Rows(menu().sessionListContentHolder),
      (std::vector<std::string>{names::SessionRowName("B"), names::SessionRowName("C"), names::SessionRowName("D")}));
  EXPECT_EQ(Row("B"), b);
  EXPECT_EQ(Row("C"), c);
  EXPECT_FALSE(a) << "a row whose session went is destroyed";
  EXPECT_EQ(Label("B", "StatusText"), "Playing");
  EXPECT_EQ(Label("B", "PlayerCountText"), "3/4");
  // The controller's own collection must drop A together with its row, so it holds 3 entries and
  // not 4.
  EXPECT_EQ(menu().sessionButtons.size(), 3u);

  sessions_->sessions.clear();
  world_.Seconds(1);
  EXPECT_TRUE(Rows(menu().sessionListContentHolder).empty());
  EXPECT_TRUE(menu().sessionButtons.empty());
}

// A session's name is typed by another player: it shows as typed, never as markup.
TEST_F(MenusSessionList, RemoteNamesAreText) {
  // The name also forms the row object's name, so the lookup below works only if the tags are left
  // untouched there as well.
  const std::string name = "<#FF0000>red</color><b>";
  sessions_->sessions = {Listed(name, 1, 4)};
  OpenSessionList();
  const auto row = Row(name);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->sessionNameField->shownText(), name);
  // A colour tag that was obeyed would show up as a run in another colour. One run in the field's
  // own colour means the whole name was drawn as plain text.
  ASSERT_EQ(row->sessionNameField->runs().size(), 1u);
  EXPECT_EQ(row->sessionNameField->runs()[0].color, row->sessionNameField->color);
}

TEST_F(MenusSessionList, ClickJoinsOpenRowsAsksLockedOnesForThePasswordAndIgnoresClosedOnes) {
  menu().SetMultiplayer();
  sessions_->sessions = {Listed("Open", 1, 4), Listed("Locked", 1, 4, true, true), Listed("Racing", 2, 4, false)};
  OpenSessionList();
  world_.Frames(1);

  // The click itself is accepted even on a closed row, so the test has to look at what reached the
  // fake to see that it was ignored.
  EXPECT_TRUE(menustest::Click(menu().sessionListContentHolder, names::SessionRowName("Racing")));
  EXPECT_EQ(sessions_->publicJoins, 0);
  // The name is an optional that stays unset until SetSessionJoinName is called, so this also
  // rules out a selection without a join.
  EXPECT_FALSE(sessions_->name.has_value()) << "a closed row's click does nothing";

  ASSERT_TRUE(menustest::Click(menu().sessionListContentHolder, names::SessionRowName("Open")));
  EXPECT_EQ(sessions_->publicJoins, 1);
  EXPECT_EQ(sessions_->name, "Open");

  // Leaves an old password in place, so that the last check proves the click on the locked row
  // cleared it.
  sessions_->password = "typed before";
  ASSERT_TRUE(menustest::Click(menu().sessionListContentHolder, names::SessionRowName("Locked")));
  // Still 1 from the open row: a locked row selects the session and opens the panel but does not
  // join yet.
  EXPECT_EQ(sessions_->publicJoins, 1);
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "PrivateJoinPanel"}));
  EXPECT_EQ(menu().privateJoinName->text(), "Locked");
  EXPECT_EQ(sessions_->name, "Locked");
  EXPECT_EQ(sessions_->password, "");
}

// Several list openings share one refresh routine: one pass a second, however often it opened.
TEST_F(MenusSessionList, OneRefreshRoutineAtATime) {
  for (int i = 0; i < 3; ++i) OpenSessionList();
  const int opened = sessions_->listReads;
  EXPECT_EQ(opened, 3) << "each opening refreshes at once";
  // One routine makes its passes at about 1 and 2 seconds, which is 2 reads. Three routines side
  // by side would make 6.
  world_.Seconds(2.5f);
  EXPECT_EQ(sessions_->listReads - opened, 2);
}

TEST_F(MenusSessionList, RefreshRunsWhileTheListOrThePrivateJoinPanelIsOnAndEndsOtherwise) {
  OpenSessionList();
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().serverListPanel, names::kJoinPrivateRoomButton));
  // Counts are compared with a baseline because opening the list has already read it once.
  int before = sessions_->listReads;
  world_.Seconds(2.05f);
  EXPECT_EQ(sessions_->listReads - before, 2) << "the private-join panel keeps it going";
  menu().ShowMainMenu();
  world_.Seconds(1.05f);  // the pass after the switch sees both panels off
  // The baseline is taken again after that last pass, so that the three seconds below cover only
  // the time after the routine has ended.
  before = sessions_->listReads;
  world_.Seconds(3);
  EXPECT_EQ(sessions_->listReads, before);

  menu().ShowSessionList();  // nothing asked for: no panel, no routine
  EXPECT_TRUE(OpenPanels().empty());
  world_.Seconds(2);
  EXPECT_EQ(sessions_->listReads, before);
}

// After a lobby or a race ended normally, the region re-join brings the player back to the list.
TEST_F(MenusSessionList, ReJoinAfterANormalEndOpensTheList) {
  // This flag opens the list although no connection is awaited. Reading it also resets it, which
  // is why the second ShowSessionList below opens nothing.
  sessions_->returnToList = true;
  sessions_->sessions = {Listed("A", 1, 4)};
  menu().ShowSessionList();
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "ServerListPanel"}));
  EXPECT_TRUE(Row("A"));
  EXPECT_FALSE(sessions_->returnToList) << "taken once";
  menu().ShowSessionList();
  EXPECT_TRUE(OpenPanels().empty());
}

class MenusSessionListAfterRace : public MenusSessionList {
 protected:
  // SetUp calls this once the fakes are registered and before the scene loads, so the menu already
  // finds both flags set when it starts.
  void BeforeLoad() override {
    sessions_->connected = true;
    sessions_->returnToList = true;
  }
};

// The re-join finished while the race scene was still up: the menu opens on the list.
TEST_F(MenusSessionListAfterRace, MenuLoadedAfterTheReJoinOpensTheList) {
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "ServerListPanel"}));
  EXPECT_FALSE(sessions_->returnToList);
}

// A password typed for one room is cleared when the host or private-join panel opens.
TEST_F(MenusSessionList, TypedPasswordIsClearedWhenHostOrPrivateJoinOpens) {
  OpenSessionList();
  world_.Frames(1);
  struct Case {
    const char* openFrom;       // the list button
    const char* passwordField;  // typed on this panel first
    // Member pointers let the table name a panel field of the controller, which is then read from
    // the live menu inside the loop.
    engine::Ref<engine::GameObject> game::MainMenuUI::*typedOn;
    engine::Ref<engine::GameObject> game::MainMenuUI::*opened;
  };
  // Each case types on one panel and opens the other, so a password must not carry over in either
  // direction.
  const Case cases[] = {
      {names::kHostRoomButton, names::kPrivateJoinPasswordInput, &game::MainMenuUI::privateJoinPanel,
       &game::MainMenuUI::hostPanel},
      {names::kJoinPrivateRoomButton, names::kRoomPasswordInput, &game::MainMenuUI::hostPanel,
       &game::MainMenuUI::privateJoinPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openFrom);
    const auto typedPanel = menu().*c.typedOn;
    // The panels are switched on directly instead of being walked to, so the field and the list
    // button are both on for the input and the click.
    typedPanel->SetActive(true);
    menu().serverListPanel->SetActive(true);
    auto field = menustest::FindComponent<ui::InputField>(c.passwordField, typedPanel.get());
    ASSERT_TRUE(field);
    // Acts as typing does: the text goes on to the session manager, as the next check shows.
    ASSERT_TRUE(field->SetTextFromInput("secret"));
    EXPECT_EQ(sessions_->password, "secret");
    ASSERT_TRUE(menustest::Click(menu().serverListPanel, c.openFrom));
    EXPECT_TRUE((menu().*c.opened)->activeSelf());
    EXPECT_EQ(sessions_->password, "");
    // Both fields must be emptied along with the stored password. Otherwise a panel could show a
    // password that the join would not use.
    EXPECT_EQ(menustest::FindComponent<ui::InputField>(names::kRoomPasswordInput)->text(), "");
    EXPECT_EQ(menustest::FindComponent<ui::InputField>(names::kPrivateJoinPasswordInput)->text(), "");
    world_.Frames(1);
  }
  // A password typed after the panel opened stays for the join.
  auto field = menustest::FindComponent<ui::InputField>(names::kPrivateJoinPasswordInput);
  // The last case left the private-join panel open, so its field and button can be used right
  // away.
  ASSERT_TRUE(field->SetTextFromInput("again"));
  ASSERT_TRUE(menustest::Click(menu().privateJoinPanel, names::kPrivateJoinButton));
  EXPECT_EQ(sessions_->password, "again");
  EXPECT_EQ(sessions_->privateJoins, 1);
}

TEST_F(MenusSessionList, DisconnectionPanelLeadsBackToTheMainPanel) {
  OpenSessionList();
  menu().ShowDisconnectionIssuePanel();
  // The exact match also proves that the multiplayer and list panels were closed.
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"DisconnectionPanel"});
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().disconnectionPanel, names::kDisconnectionBackButton));
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
}

}  // namespace
