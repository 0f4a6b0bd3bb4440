/*
 * Runs the main menu controller in its own scene and checks which panels each action leaves open
 * and what reaches the game data, the stored preferences and the session manager. The base fixture
 * starts without a stored name, a derived one stores a name before the scene loads, and a third
 * also installs a session fake. Each is opened in the same order: preferences, managers, scene,
 * then one frame for the start. Most tests compare the whole list of open panels, so a panel left
 * on by mistake fails them too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "OnlineMenuFixture.h"
#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "menus/MainMenuUI.h"
#include "menus/MenuSessions.h"
#include "menus/NameUIPanel.h"

namespace {

using game::MainMenuUI;
namespace names = content::menu;

// The main-menu scene loaded over the boot scene's managers.
class MenusMainMenu : public ::testing::Test {
 protected:
  // Without a name this is a first launch. The default argument lets the test macro construct the
  // fixture, while MenusMainMenuNamed passes a name.
  explicit MenusMainMenu(std::optional<std::string> storedName = std::nullopt) : storedName_(std::move(storedName)) {}

  void SetUp() override { Open(world_); }

  // Takes the world as a parameter so that the relaunch test can open the menu a second time in
  // another one.
  void Open(support::TestWorld& world) {
    world->Run([&] {
      // The name has to be stored before the scene is loaded, since the menu's start picks its
      // first panel by it.
      if (storedName_) engine::PlayerPrefs::SetString("PlayerName", *storedName_);
      menustest::MakeManagers();
      world->LoadSceneNow(content::kMainMenuSceneIndex);
    });
    world.Frames(1);
  }

  MainMenuUI& menu() { return *MainMenuUI::Instance.Get(); }
  // Names of the controller's panels that are on.
  std::vector<std::string> OpenPanels() {
    std::vector<std::string> on;
    // The list order is the order of the results: the multiplayer frame comes before the screens
    // inside it, and the expected lists must follow that. Each panel's own flag is read, so
    // parents do not influence the result.
    for (const auto* p : {&menu().NameSetPanel, &menu().LoadingPanel, &menu().MainPanel, &menu().GaragePanel,
                          &menu().SettingsPanel, &menu().CareerPanel, &menu().ModePanel, &menu().LevelSelectPanel,
                          &menu().multiplayerPanel, &menu().regionPanel, &menu().serverListPanel, &menu().hostPanel,
                          &menu().privateJoinPanel, &menu().lobbyPanel, &menu().disconnectionPanel})
      if ((*p)->activeSelf()) on.push_back((*p)->name());
    return on;
  }

  // Static because it is called while the fixture's members are still being initialized.
  static std::shared_ptr<const engine::BuildList> MenuBuild() {
    const engine::SceneDef scene = content::MainMenuScene();
    return menustest::Scenes(&scene);
  }

  std::optional<std::string> storedName_;
  support::TestWorld world_{menustest::WithScenes(MenuBuild())};
};

class MenusMainMenuNamed : public MenusMainMenu {
 protected:
  MenusMainMenuNamed() : MenusMainMenu("Ada") {}
};

TEST_F(MenusMainMenu, FirstStartOpensTheNamePanel) {
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"NameSetPanel"});
  EXPECT_EQ(menustest::Data()->PlayerName, "");
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

TEST_F(MenusMainMenuNamed, StoredNameOpensTheMainPanelAndShowsIt) {
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
  EXPECT_EQ(menustest::Data()->PlayerName, "Ada");
  EXPECT_EQ(menu().playerNameText->text, "Ada");
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

TEST_F(MenusMainMenu, SavedNameIsStoredFlushedAndFoundOnTheNextLaunch) {
  auto panel = menu().NameSetPanel;
  auto input = menustest::FindComponent<ui::InputField>(names::kNameInput, panel.get());
  auto save = menustest::FindComponent<ui::Button>(names::kSaveNameButton, panel.get());
  EXPECT_FALSE(save->Click()) << "nothing typed yet";
  input->SetTextFromInput("x");
  input->SetTextFromInput("");
  EXPECT_FALSE(save->interactable) << "an emptied input disables the save again";
  input->SetTextFromInput("  ");  // spaces only are a name
  ASSERT_TRUE(save->Click());

  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerName"), "  ");
  EXPECT_EQ(menu().playerNameText->text, "  ");
  EXPECT_EQ(menustest::Data()->PlayerUserId, engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUserId"), menustest::Data()->PlayerUserId);

  // A second world over the same data directory stands for the next launch. It can know the name
  // only from what the first one has written to disk, although the first is still running.
  support::TestWorld relaunch(world_->config(), world_.dataDir());
  // Keeps Open from storing a name itself, which would hide a save that was never flushed.
  storedName_.reset();
  Open(relaunch);
  relaunch->Run([&] {
    EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
    EXPECT_EQ(menustest::Data()->PlayerName, "  ");
  });
}

TEST_F(MenusMainMenu, NameSaveReplacesAStoredDeviceId) {
  // Saving a name replaces an id that is already stored, unlike SetPlayerName, which the next test
  // shows keeping one.
  engine::PlayerPrefs::SetString("PlayerUserId", "old-id");
  auto panel = menu().NameSetPanel;
  menustest::FindComponent<ui::InputField>(names::kNameInput, panel.get())->SetTextFromInput("Ada");
  ASSERT_TRUE(menustest::Click(panel, names::kSaveNameButton));
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUserId"), engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(menustest::Data()->PlayerUserId, engine::SystemInfo::deviceUniqueIdentifier());
}

TEST_F(MenusMainMenu, SetPlayerNameStoresTheDeviceIdOnlyWhenMissing) {
  menu().SetPlayerName();
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUserId"), engine::SystemInfo::deviceUniqueIdentifier());
  engine::PlayerPrefs::SetString("PlayerUserId", "kept");
  menu().SetPlayerName();
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUserId"), "kept");
  EXPECT_EQ(menustest::Data()->PlayerUserId, "kept");
}

TEST_F(MenusMainMenuNamed, SecondControllerDestroysItself) {
  auto first = MainMenuUI::Instance.Get();
  engine::Ref<engine::GameObject> second;
  {
    engine::BuildScope build;
    second = engine::CreateGameObject("SecondMenu");
    second->AddComponent<MainMenuUI>()->gameData = menustest::Data();
  }
  world_.Frames(1);
  // The reference turns false once its object is destroyed. The first controller must remain the
  // instance, or the loaded scene would lose its menu.
  EXPECT_FALSE(second);
  EXPECT_EQ(MainMenuUI::Instance.Get(), first);
}

// Each screen switch leaves exactly its target panels on.
TEST_F(MenusMainMenuNamed, ScreenSwitchesOpenExactlyTheirPanels) {
  using M = MainMenuUI;
  struct Case {
    void (M::*op)();
    std::vector<std::string> on;
  };
  // The cases run on one menu, so each also proves that the panels of the case before are closed.
  // From HostPanel to PrivateJoinPanel the multiplayer frame stays on and the inner screen is
  // exchanged; ShowMode after the main panel replaces the only open one.
  const Case cases[] = {
      {&M::ShowMode, {"ModePanel"}},
      {&M::ShowLevelSelect, {"LevelSelectPanel"}},
      {&M::HostPanel, {"MultiplayerPanel", "HostPanel"}},
      {&M::PrivateJoinPanel, {"MultiplayerPanel", "PrivateJoinPanel"}},
      {&M::MultiplayerSelected, {"MultiplayerPanel", "RegionPanel"}},
      {&M::ShowDisconnectionIssuePanel, {"DisconnectionPanel"}},
      {&M::ShowSessionList, {}},  // nothing was asked for
      {&M::LeaveRoom, {}},
      {&M::ShowMainMenu, {"MainPanel"}},
  };
  for (const Case& c : cases) {
    (menu().*c.op)();
    EXPECT_EQ(OpenPanels(), c.on);
  }
  menu().OpenLoadingPanel("Desert");
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"LoadingPanel"});
  EXPECT_EQ(menu().mapNameField->text, "Desert");
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

TEST_F(MenusMainMenuNamed, LevelSelectSetsSinglePlayerAndModeSettersChangeNoPanel) {
  menu().SetMultiplayer();
  EXPECT_EQ(menustest::Data()->gameType, game::GameType::Multiplayer);
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
  menu().ShowLevelSelect();
  EXPECT_EQ(menustest::Data()->gameType, game::GameType::SinglePlayer);
  // Set back to multiplayer first, because the type is already single player and the setter would
  // otherwise have nothing to change.
  menu().SetMultiplayer();
  menu().SetSingleplayer();
  EXPECT_EQ(menustest::Data()->gameType, game::GameType::SinglePlayer);
}

// The scene's controls walk the single-player flow into the map load.
TEST_F(MenusMainMenuNamed, ControlsLeadFromTheMainPanelToTheChosenMap) {
  ASSERT_TRUE(menustest::Click(menu().MainPanel, names::kPlayButton));
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"ModePanel"});
  // A panel's start runs in the first frame after it is shown. The mode panel's start hides the
  // panels its buttons lead to, so it has to be over before the click.
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().ModePanel, names::kSinglePlayerButton));
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"LevelSelectPanel"});
  // The level panel's start writes the scene of its first card, so the map is chosen after it has
  // run; otherwise it would be overwritten.
  world_.Frames(1);
  ASSERT_TRUE(menustest::Click(menu().LevelSelectPanel, names::MapCardName(5)));
  ASSERT_TRUE(menustest::Click(menu().LevelSelectPanel, names::kRaceButton));
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"LoadingPanel"});
  EXPECT_EQ(menu().mapNameField->text, "Desert");
  // The map does not load within the click, so the active scene is polled until it changes or the
  // limit is reached.
  ASSERT_TRUE(world_.Until([] { return engine::SceneManager::GetActiveScene().buildIndex == 5; }, 10));
}

TEST_F(MenusMainMenuNamed, PlayWithLockFlagStillLoadsTheSinglePlayerMap) {
  menustest::Data()->sceneIndex = 2;
  // The flag matters in multiplayer, where true leads to the password panel. In single player the
  // map in the record is loaded all the same.
  menu().PLAY(true);
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"LoadingPanel"});
  ASSERT_TRUE(world_.Until([] { return engine::SceneManager::GetActiveScene().buildIndex == 2; }, 10));
}

TEST_F(MenusMainMenuNamed, OtherScreensOpenFromTheMainPanelAndGoBack) {
  for (const char* button : {names::kGarageButton, names::kSettingsButton, names::kCareerButton}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(menustest::Click(menu().MainPanel, button));
    ASSERT_EQ(OpenPanels().size(), 1u);
    // The panel is found through its reported name, so the loop needs no table of which button
    // opens which panel.
    auto open = menustest::Find(OpenPanels()[0]);
    world_.Frames(1);
    ASSERT_TRUE(menustest::Click(open, names::kBackButton));
    EXPECT_EQ(OpenPanels(), std::vector<std::string>{"MainPanel"});
  }
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

// Without online play every online control is harmless.
TEST_F(MenusMainMenuNamed, OnlineControlsDoNothingWithoutASessionManager) {
  // Needed for PLAY(false) below: in single player it would load a map and the scene check would
  // fail.
  menu().SetMultiplayer();
  menu().RoomName("room");
  menu().RoomPassword("secret");
  menu().HostGame();
  menu().JoinPrivateGame();
  menu().PLAY(false);
  menu().UpdateSelfReadyState(true);
  menu().Kicked(3);
  menu().LoadGameSceneFromLobby();
  // Gives a delayed scene load the time to show itself before the active scene is checked.
  world_.Seconds(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kMainMenuSceneIndex);
  // The room name still reaches the join input; it is the session requests that do not happen.
  EXPECT_EQ(menu().privateJoinName->text(), "room");
  EXPECT_TRUE(world_.LogLines(engine::LogLevel::Error).empty());
}

using menustest::FakeSessions;

// The start closes the scene's panels only when the menu runner exists.
TEST(MenusMainMenuStart, KeepsTheScenePanelsWithoutAMenuRunner) {
  for (const bool runner : {false, true}) {
    SCOPED_TRACE(runner ? "menu runner" : "no menu runner");
    support::TestWorld world;
    menustest::MakeManagers();
    engine::PlayerPrefs::SetString("PlayerName", "Ada");
    engine::Ref<MainMenuUI> menu;
    {
      engine::BuildScope build;
      // Set before the first frame, because the menu's start looks for the runner to decide
      // whether to close the scene's panels.
      if (runner) game::MenuSessions::Instance.Set(engine::CreateGameObject("Sessions")->AddComponent<FakeSessions>());
      menu = engine::CreateGameObject("MainMenu")->AddComponent<MainMenuUI>();
      menu->gameData = menustest::Data();
      // Three panels are wired and the others stay empty, so the start also has to cope with
      // panels that are not there.
      menu->NameSetPanel = engine::CreateGameObject("NameSetPanel");
      menu->MainPanel = engine::CreateGameObject("MainPanel");
      menu->MainPanel->SetActive(false);
      menu->ModePanel = engine::CreateGameObject("ModePanel");  // left on by the scene
    }
    world.Frames(1);
    EXPECT_FALSE(menu->NameSetPanel->activeSelf());
    EXPECT_TRUE(menu->MainPanel->activeSelf());
    // The name and main panels end up the same in both rounds; the mode panel, left on by the
    // scene, is closed only when the runner exists.
    EXPECT_EQ(menu->ModePanel->activeSelf(), !runner);
  }
}

class MenusMainMenuOnline : public MenusMainMenuNamed {
 protected:
  void SetUp() override {
    engine::BuildScope build;
    auto holder = engine::CreateGameObject("Sessions");
    // The base set-up below loads the menu scene, which would destroy the fake together with the
    // old scene's objects.
    engine::DontDestroyOnLoad(*holder);
    sessions_ = holder->AddComponent<FakeSessions>();
    game::MenuSessions::Instance.Set(sessions_);
    // Comes last, so that the session instance is already in place when the menu starts.
    MenusMainMenuNamed::SetUp();
  }
  engine::Ref<FakeSessions> sessions_;
};

TEST_F(MenusMainMenuOnline, ConnectedMultiplayerGoesStraightToTheSessionList) {
  sessions_->connected = true;
  menu().MultiplayerSelected();
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "ServerListPanel"}));
  // A connected player skips the region choice, so no region list is requested; the disconnected
  // pass below makes exactly one request.
  EXPECT_EQ(sessions_->regionRequests, 0);
  EXPECT_FALSE(menu().waitingConnection);
  sessions_->connected = false;
  menu().MultiplayerSelected();
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "RegionPanel"}));
  EXPECT_EQ(sessions_->regionRequests, 1);
}

TEST_F(MenusMainMenuOnline, HostGameNeedsATypedNameAndSendsTheRaceSetUp) {
  menu().HostGame();
  EXPECT_TRUE(sessions_->hosted.empty());
  auto& data = *menustest::Data();
  data.sceneIndex = 3;
  data.playerCount = 5;
  data.laps = 2;
  data.includeAI = true;
  // An empty name is enough here: what counts is that the name was handed over at all, not what it
  // contains. The first HostGame came before any name and hosted nothing.
  menu().RoomName("");
  menu().HostGame();
  ASSERT_EQ(sessions_->hosted.size(), 1u);
  EXPECT_EQ(sessions_->hosted[0], (game::SessionParams{3, 5, 2, true}));
}

TEST_F(MenusMainMenuOnline, PlayInMultiplayerJoinsOrAsksForThePassword) {
  menu().SetMultiplayer();
  menu().PLAY(false);
  EXPECT_EQ(sessions_->publicJoins, 1);
  menu().PLAY(true);
  // In multiplayer the lock flag only opens the password panel; the join itself follows from
  // JoinPrivateGame.
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"MultiplayerPanel", "PrivateJoinPanel"}));
  menu().JoinPrivateGame();
  EXPECT_EQ(sessions_->privateJoins, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kMainMenuSceneIndex);
}

TEST_F(MenusMainMenuOnline, SessionSettingsOverwriteOnlyTheirFields) {
  auto& data = *menustest::Data();
  // Difficulty and start position are not among the session settings, so these values must come
  // through unchanged. The settings are scene, players, laps and AI, in that order.
  data.difficulty = game::Difficulty::Hard;
  data.playerPos = 2;
  menu().SetDataToGameData({5, 6, 3, true});
  EXPECT_EQ(data.sceneIndex, 5);
  EXPECT_EQ(data.playerCount, 6);
  EXPECT_EQ(data.laps, 3);
  EXPECT_TRUE(data.includeAI);
  EXPECT_EQ(data.difficulty, game::Difficulty::Hard);
  EXPECT_EQ(data.playerPos, 2);
}

}  // namespace
