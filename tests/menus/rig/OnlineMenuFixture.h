/*
 * Loads the real main-menu scene with fakes in place of the session manager and lobby, and gives
 * tests helpers to read its panels and rows. SetUp registers the fakes, calls BeforeLoad, loads
 * the scene and runs one frame. The menu then reads its state from the fakes' public fields and
 * leaves its requests in them, so a test sets inputs and checks outputs on the same objects.
 */
#pragma once
// The main-menu scene over stand-ins of the session manager and the lobby object, for the
// online screens without a network.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "menus/MenuSessions.h"
#include "net/Session.h"
#include "support/TestWorld.h"

namespace menustest {

// A stand-in session manager that records what the menu asks of it.
class FakeSessions : public engine::Component, public game::MenuSessions {
 public:
  // The defaults describe a menu that has a runner but no connection and no pending return to the
  // list.
  bool runner = true;
  bool connected = false;
  bool returnToList = false;
  int regionRequests = 0;
  std::vector<std::string> joinedRegions;
  double ping = 0;
  int playerCount = 0;
  std::vector<net::SessionInfo> sessions;
  // Mutable because the getter that counts is const. Tests use the count to tell how many refresh
  // passes ran.
  mutable int listReads = 0;
  std::vector<game::SessionParams> hosted;
  int publicJoins = 0;
  int privateJoins = 0;
  // Unset until the menu picks a session, so a test can tell "nothing chosen" from any name.
  std::optional<std::string> name;
  std::string password;

  bool HasMenuRunner() const override { return runner; }
  bool GetConnected() const override { return connected; }
  void GetRegionList() override { ++regionRequests; }
  void JoinRegion(const std::string& code) override { joinedRegions.push_back(code); }
  double GetPing() const override { return ping; }
  int GetPlayerCount() const override { return playerCount; }
  const std::vector<net::SessionInfo>& GetSessionList() const override {
    ++listReads;
    return sessions;
  }
  // Gives the flag's old value and clears it in one step, so a second call returns false.
  bool TakeReturnToSessionList() override { return std::exchange(returnToList, false); }
  const std::optional<std::string>& sessionJoinName() const override { return name; }
  void SetSessionJoinName(std::string n) override { name = std::move(n); }
  void SetSessionJoinPassword(std::string p) override { password = std::move(p); }
  // Reports success each time, so the menu follows the path of an accepted request.
  bool HostGame(const game::SessionParams& p) override {
    hosted.push_back(p);
    return true;
  }
  void JoinPublicSession() override { ++publicJoins; }
  void JoinPrivateSession() override { ++privateJoins; }
  // Loads nothing, and the function it hands back returns false on each call.
  std::function<bool()> LoadNetworkedScene(int) override {
    return [] { return false; };
  }
};

// A stand-in lobby object.
class FakeLobby : public engine::Component, public game::MenuLobby {
 public:
  std::vector<bool> readyStates;
  std::vector<int> kicks;
  std::vector<std::string> sent;
  int loads = 0;
  int leaves = 0;

  void UpdateReadyState(bool ready) override { readyStates.push_back(ready); }
  void RPC_Kicked(int id) override { kicks.push_back(id); }
  void CallLoadScene() override { ++loads; }
  void LeaveThisSession() override { ++leaves; }
  void SendTextMessage(const std::string& message) override { sent.push_back(message); }
};

// Makes an open, unlocked session by default. A lock is expressed by a "password" property being
// present: Listed("Locked", 1, 8, true, true) is a locked session with 1 of 8 players.
inline net::SessionInfo Listed(std::string name, int players, int limit, bool open = true, bool locked = false) {
  net::SessionInfo s;
  s.IsValid = true;
  s.Name = std::move(name);
  s.PlayerCount = players;
  s.MaxPlayers = limit;
  s.IsOpen = open;
  s.IsVisible = true;
  // Names only the scene index. The other SessionParams members are absent and keep their defaults
  // when this is read.
  s.Properties.Set("gamedata", R"({"sceneIndex":2})");
  if (locked) s.Properties.Set("password", "set");
  return s;
}

// The menu scene with a player name, a fake session manager (kept across loads) and a fake lobby.
class OnlineMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    world_->Run([&] {
      engine::PlayerPrefs::SetString("PlayerName", "Ada");
      MakeManagers();
      {
        engine::BuildScope build;
        auto holder = engine::CreateGameObject("Sessions");
        // Without this the scene load below would remove the holder, and the fakes with it.
        engine::DontDestroyOnLoad(*holder);
        sessions_ = holder->AddComponent<FakeSessions>();
        lobby_ = holder->AddComponent<FakeLobby>();
      }
      game::MenuSessions::Instance.Set(sessions_);
      game::MenuLobby::instance.Set(lobby_);
      // Has to come after the fakes exist and before the load, or an override would have nothing
      // to set or would set it too late for the menu's start.
      BeforeLoad();
      world_->LoadSceneNow(content::kMainMenuSceneIndex);
    });
    // Lets the scene's objects start before the test body runs.
    world_.Frames(1);
  }
  virtual void BeforeLoad() {}

  // Valid only once the scene has loaded, since the instance is dereferenced unchecked. BeforeLoad
  // must not use it.
  game::MainMenuUI& menu() { return *game::MainMenuUI::Instance.Get(); }

  // Names of the controller's panels that are on.
  std::vector<std::string> OpenPanels() {
    std::vector<std::string> on;
    auto& m = menu();
    // The order here fixes the order of the result, so "MultiplayerPanel" comes before
    // "ServerListPanel" in expected lists. Each panel's own switch is read, whatever the state of
    // its parents.
    for (const auto* p : {&m.NameSetPanel, &m.LoadingPanel, &m.MainPanel, &m.GaragePanel, &m.SettingsPanel,
                          &m.CareerPanel, &m.ModePanel, &m.LevelSelectPanel, &m.multiplayerPanel, &m.regionPanel,
                          &m.serverListPanel, &m.hostPanel, &m.privateJoinPanel, &m.lobbyPanel, &m.disconnectionPanel})
      if ((*p)->activeSelf()) on.push_back((*p)->name());
    return on;
  }

  // The rows under a list holder that stay (not being destroyed), in container order.
  static std::vector<std::string> Rows(const engine::Ref<engine::GameObject>& holder) {
    std::vector<std::string> names;
    for (const auto* child : holder->transform().children())
      if (!child->gameObject().IsDestroyPending()) names.push_back(child->gameObject().name());
    return names;
  }

  // The session list opened as after a region join.
  void OpenSessionList() {
    // ShowSessionList opens the panel only when a connection is awaited or a return is pending, so
    // the flag is set first, on every call.
    menu().waitingConnection = true;
    menu().ShowSessionList();
  }

  // Static because world_ is initialised with it. Scenes copies the definition, so the local may
  // go out of scope.
  static std::shared_ptr<const engine::BuildList> MenuBuild() {
    const engine::SceneDef scene = content::MainMenuScene();
    return Scenes(&scene);
  }

  // Declared before the two references, so it is destroyed after them.
  support::TestWorld world_{WithScenes(MenuBuild())};
  engine::Ref<FakeSessions> sessions_;
  engine::Ref<FakeLobby> lobby_;
};

}  // namespace menustest
