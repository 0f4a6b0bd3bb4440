/*
 * Builds small menu panels by hand, without a scene, and checks what their controllers do on
 * start, on clicks and on direct calls. Each test makes its own world, creates the objects and
 * binds the controller's fields inside a BuildScope, then runs a frame before it looks at the
 * result. Several controls have no effect beyond accepting the click, and the tests pin that as
 * well.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "menus/JoinPersonalUIController.h"
#include "menus/LobbyPlayerStatsUIController.h"
#include "menus/LobbyUIController.h"
#include "menus/ServerRoomListController.h"
#include "menus/ServerRoomUIController.h"
#include "menus/ServerSelectController.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Without a parent the object is created at the root.
Ref<GameObject> Obj(const char* name, Ref<GameObject> parent = {}) {
  return engine::CreateGameObject(name, parent ? &parent->transform() : nullptr);
}

// Each back/forward control shows its target panel and hides its own.
TEST(MenusUnfinishedPanels, PanelSwitchesGoWhereBound) {
  support::TestWorld world;
  Ref<GameObject> selection, privateRoom, host, roomList, modeSelect, serverSelect, serverRoom, join;
  {
    // The controllers use their bound panels and buttons when they start, so all the fields are
    // filled in before the first frame runs.
    engine::BuildScope build;
    selection = Obj("Selection");
    privateRoom = Obj("PrivateRoom");
    host = Obj("Host");
    modeSelect = Obj("ModeSelect");
    serverRoom = Obj("ServerRoom");

    roomList = Obj("RoomList");
    auto list = roomList->AddComponent<game::ServerRoomListController>();
    list->serverSelectionPanel = selection;
    list->privateRoomPanel = privateRoom;
    list->hostPanel = host;
    list->backButton = ui::MakeButton("ListBack", &roomList->transform(), {});
    list->privateRoomButton = ui::MakeButton("ListPrivate", &roomList->transform(), {});
    list->hostButton = ui::MakeButton("ListHost", &roomList->transform(), {});

    serverSelect = Obj("ServerSelect");
    auto select = serverSelect->AddComponent<game::ServerSelectController>();
    select->modeSelectPanel = modeSelect;
    select->backButton = ui::MakeButton("SelectBack", &serverSelect->transform(), {});

    join = Obj("Join");
    auto personal = join->AddComponent<game::JoinPersonalUIController>();
    personal->serverRoomPanel = serverRoom;
    personal->cancelButton = ui::MakeButton("JoinCancel", &join->transform(), {});
    personal->joinButton = ui::MakeButton("JoinJoin", &join->transform(), {});
    personal->roomNameInputField = ui::MakeInputField("RoomName", &join->transform(), {});
    personal->passwordInputField = ui::MakeInputField("Password", &join->transform(), {});
  }
  world.Frames(1);
  // Only the panel each controller goes back to is hidden on start: selection for the room list,
  // mode select for the server select, server room for the join panel.
  EXPECT_FALSE(selection->activeSelf() || modeSelect->activeSelf() || serverRoom->activeSelf())
      << "each start hides the previous panel";

  menustest::FindComponent<ui::InputField>("RoomName")->SetText("room");
  menustest::FindComponent<ui::InputField>("Password")->SetText("pw");
  // The click is accepted even with a name and password filled in, yet neither panel changes.
  ASSERT_TRUE(menustest::FindComponent<ui::Button>("JoinJoin")->Click());
  EXPECT_TRUE(join->activeSelf()) << "join changes nothing";
  EXPECT_FALSE(serverRoom->activeSelf());

  struct Case {
    const char* button;
    Ref<GameObject> own, shown;
  };
  // The first three buttons share the room list as their own panel and differ only in the target
  // they show.
  const Case cases[] = {{"ListBack", roomList, selection},
                        {"ListPrivate", roomList, privateRoom},
                        {"ListHost", roomList, host},
                        {"SelectBack", serverSelect, modeSelect},
                        {"JoinCancel", join, serverRoom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both panels are reset for each case, because an earlier click has changed them: "ListBack"
    // hides the room list, which "ListPrivate" needs on again. The target starts hidden so that
    // showing it is a real change.
    c.own->SetActive(true);
    c.shown->SetActive(false);
    ASSERT_TRUE(menustest::FindComponent<ui::Button>(c.button)->Click());
    EXPECT_TRUE(c.shown->activeSelf());
    EXPECT_FALSE(c.own->activeSelf());
  }
}

TEST(MenusUnfinishedPanels, RoomRowShowsOneLockMarker) {
  support::TestWorld world;
  Ref<game::ServerRoomUIController> row;
  {
    engine::BuildScope build;
    auto go = Obj("Row");
    row = go->AddComponent<game::ServerRoomUIController>();
    row->roomLocked = Obj("Locked", go);
    row->roomUnLocked = Obj("Open", go);
    row->roomButton = ui::MakeButton("RowButton", &go->transform(), {});
  }
  world.Frames(1);
  // Goes through both directions of the switch. Each call has to set both markers, so that exactly
  // one is on.
  for (bool locked : {true, false, true}) {
    row->ToggleRoomStatus(locked);
    EXPECT_EQ(row->roomLocked->activeSelf(), locked);
    EXPECT_EQ(row->roomUnLocked->activeSelf(), !locked);
  }
  // The row's button only has to accept the click, and no effect is expected from it.
  EXPECT_TRUE(menustest::FindComponent<ui::Button>("RowButton")->Click());
}

TEST(MenusUnfinishedPanels, PlaceholderLobbyRowsShowReadyAndKickNothing) {
  support::TestWorld world;
  // The lobby makes one copy of this row for each added player. The fields are bound to the copy's
  // own children, because the function builds them under the root it is given.
  const auto rowTemplate = engine::MakeTemplate("LobbyRow", [](GameObject& root) {
    auto stats = root.AddComponent<game::LobbyPlayerStatsUIController>();
    stats->readyObject = engine::CreateGameObject("Ready", &root.transform());
    stats->notReadyObject = engine::CreateGameObject("NotReady", &root.transform());
    stats->statsText = ui::MakeText("Stats", &root.transform(), {}, "");
    stats->kickButton = ui::MakeButton("Kick", &root.transform(), {});
  });
  Ref<game::LobbyUIController> lobby;
  {
    engine::BuildScope build;
    auto go = Obj("Lobby");
    lobby = go->AddComponent<game::LobbyUIController>();
    lobby->playerListContainer = Obj("Players", go);
    lobby->playerDetailsPrefabs = rowTemplate;
  }
  // Two calls must give two separate rows under the container.
  lobby->AddNewPlayerToLobby();
  lobby->AddNewPlayerToLobby();
  world.Frames(1);
  auto rows = lobby->playerListContainer->GetComponentsInChildren<game::LobbyPlayerStatsUIController>(true);
  ASSERT_EQ(rows.size(), 2u);
  for (auto& row : rows) {
    EXPECT_EQ(row->statsText->text, "Ready");
    EXPECT_TRUE(row->readyObject->activeSelf());
    EXPECT_FALSE(row->notReadyObject->activeSelf());
    EXPECT_FALSE(row->kickButton->gameObject().activeSelf());
    // The kick button starts hidden, so it is switched on by hand to let the test click it.
    row->kickButton->gameObject().SetActive(true);
    ASSERT_TRUE(row->kickButton->Click());
  }
  // A row that the click had destroyed would be gone after this frame, so the count is taken only
  // then.
  world.Frames(1);
  EXPECT_EQ(lobby->playerListContainer->GetComponentsInChildren<game::LobbyPlayerStatsUIController>(true).size(), 2u);
  // Adding players does not fill this collection, so the rows can be reached only through the
  // container.
  EXPECT_TRUE(lobby->lobbyPlayerStatsUIControllers.empty());

  // The marker and the text must change together: "Not Ready" goes with the notReadyObject.
  rows[0]->TogglePlayerReadyStats(false);
  EXPECT_EQ(rows[0]->statsText->text, "Not Ready");
  EXPECT_TRUE(rows[0]->notReadyObject->activeSelf());
  // The second argument is the one kept as playerUserName, not the first.
  rows[0]->SetPlayerData("Ada", "ada1", true, true);
  EXPECT_TRUE(rows[0]->kickButton->gameObject().activeSelf());
  EXPECT_EQ(rows[0]->playerUserName, "ada1");
}

}  // namespace
