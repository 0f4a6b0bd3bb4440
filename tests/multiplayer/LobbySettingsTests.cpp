/*
 * Checks the settings on their way into a lobby, and that hosting without a name opens no session.
 * The first test publishes a "gamedata" property directly on a peer's runner, waits for the lobby
 * panel, then compares the peer's GameData with the expected values. The second calls HostGame and
 * watches the service's count of opened sessions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "core/GameManager.h"
#include "multiplayer/NetworkManager.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

// The reference stays in use after Run has returned, so a test can write settings before hosting
// and read the same object afterwards.
game::GameData& Data(GamePeer& peer) {
  return *peer.Run([] { return game::GameManager::Instance->gameData; });
}

class LobbySettings : public OnlineTest {};

// Whatever a host publishes, a lobby takes only settings a race can hold.
TEST_P(LobbySettings, SessionSettingsAreClampedOnReadingOrLeftAlone) {
  // An empty gamedata means that the property is not published at all, which differs from
  // publishing text that cannot be read. The logged line tells such cases apart when the settings
  // come out the same.
  struct Case {
    const char* name;
    std::optional<net::SessionProperty> gamedata;
    game::SessionParams expected;  // sceneIndex, playerCount, laps, includeAI afterwards
    const char* logged;
  };
  // Every field differs from what "Wild" expects, so a field that was not taken over shows up
  // there.
  const game::SessionParams untouched{3, 6, 2, false};
  // In "Wild" 99 players become 8, 9 laps become 3 and scene 4 becomes 1. In "Low" 1 player
  // becomes 2 and 0 laps become 1, while scene 5 is kept. The other three must leave the values
  // set beforehand.
  const std::vector<Case> cases = {
      {"Wild",
       net::SessionProperty(R"({"sceneIndex":4,"maxPlayer":99,"laps":9,"hasAi":{"_value":1}})"),
       {1, 8, 3, true},
       "Recieved data"},
      {"Low",
       net::SessionProperty(R"({"sceneIndex":5,"maxPlayer":1,"laps":0,"hasAi":{"_value":0}})"),
       {5, 2, 1, false},
       "Recieved data"},
      {"None", std::nullopt, untouched, "Naaaa"},
      {"Broken", net::SessionProperty("{not json"), untouched, "Unreadable session settings"},
      {"NotText", net::SessionProperty(std::int32_t{7}), untouched, "Unreadable session settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a host and a room named after it, so no case joins or inherits the room of
    // another.
    auto& host = game().AddPeer(std::string("Host") + c.name);
    ASSERT_TRUE(onlinetest::GoOnline(game(), host));
    game::GameData& data = Data(host);
    // Written before the session starts, so whatever differs afterwards came from reading the
    // property.
    data.sceneIndex = untouched.sceneIndex;
    data.playerCount = untouched.maxPlayer;
    data.laps = untouched.laps;
    data.includeAI = untouched.hasAi;
    // Straight onto the runner, as a host of another build could publish it.
    host.Run([&] {
      net::StartGameArgs args;
      args.sessionName = c.name;
      args.matchMode = net::MatchMode::CreateOnly;
      if (c.gamedata) args.sessionProperties.Set("gamedata", *c.gamedata);
      game::NetworkManager::runnerInstance->StartGame(args);
    });
    ASSERT_TRUE(game().Until([&] { return host.IsShown(names::kLobbyPanel); }));
    EXPECT_GT(host.CountLogged(c.logged), 0);
    EXPECT_EQ((game::SessionParams{data.sceneIndex, data.playerCount, data.laps, data.includeAI}), c.expected);
  }
}

TEST_P(LobbySettings, HostingWithoutANameStartsNothing) {
  auto& alice = game().AddPeer("Alice");
  ASSERT_TRUE(onlinetest::GoOnline(game(), alice));
  // Taken after going online, so sessions opened on the way to the menu do not count against
  // HostGame.
  const auto opened = game().service().stats().sessionsOpened;
  const bool hosted = alice.Run([] {
    auto& manager = *game::NetworkManager::Instance.Get();
    manager.SetSessionJoinName("");
    // 4 players and 2 laps lie within the limits seen above, so the numbers give no reason for a
    // refusal.
    return manager.HostGame({1, 4, 2, true});
  });
  EXPECT_FALSE(hosted);
  game().Step(60);
  EXPECT_EQ(game().service().stats().sessionsOpened, opened);
  EXPECT_TRUE(alice.Run([] { return game::NetworkManager::Instance->GetConnected(); })) << "the menu runner stays";
}

INSTANTIATE_TEST_SUITE_P(Conditions, LobbySettings, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
