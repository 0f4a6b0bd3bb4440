// An online race reached the way players reach it: main menu, region, host or join, lobby.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/GameManager.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/MultiplayerRaceManagement.h"
#include "multiplayer/MultiplayerSetup.h"
#include "race/RaceEndItem.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "racer/Autopilot.h"
#include "vehicle/AIDriver.h"

namespace {

using onlinetest::GamePeer;
using onlinetest::OnlineTest;
namespace names = content::menu;

bool InRace(GamePeer& p) {
  return p.Run([] {
    const auto setup = game::MultiplayerSetup::Instance.Get();
    // The checks run left to right, so the state is read only from a set-up that is spawned and
    // has its own car. Before that the answer is false, which lets Until poll this from the moment
    // the start button is clicked.
    return setup && setup->IsSpawned() && setup->myCar && setup->state.Get() == game::RaceState::Playing;
  });
}

// The local car drives itself through its on-screen controls.
void Drive(GamePeer& p) {
  p.Run([] { racer::Autopilot::TakeOver(); });
}

// "place name time reward" per result row.
std::vector<std::string> Rows(GamePeer& p) {
  // Needs a live RaceUI, since ui is used without a check. The test therefore calls this only
  // after InRace has held on both peers.
  return p.Run([] {
    std::vector<std::string> out;
    const auto ui = game::RaceUI::instance.Get();
    for (auto& r : ui->raceEndDataHolder->GetComponentsInChildren<game::RaceEndItem>(true))
      out.push_back(r->position->text + " " + r->playername->text + " " + r->time->text + " " + r->reward->text);
    return out;
  });
}

class OnlineRaceMenu : public OnlineTest {};

TEST_P(OnlineRaceMenu, FromTheLobbyToTheResults) {
  auto& host = game().AddPeer("Ann");
  auto& guest = game().AddPeer("Ben");
  host.Run([] { game::GameManager::Instance->gameData->laps = 1; });  // hosting takes the record's laps
  ASSERT_TRUE(onlinetest::GoOnline(game(), host));
  ASSERT_TRUE(onlinetest::Host(game(), host, "Duel"));
  ASSERT_TRUE(onlinetest::GoOnline(game(), guest));
  ASSERT_TRUE(onlinetest::JoinByRow(game(), guest, "Duel"));
  // The host must list both players before it clicks start, or the race could begin without the
  // guest.
  ASSERT_TRUE(game().Until([&] { return onlinetest::LobbyRows(host).size() == 2; }));
  ASSERT_TRUE(host.Click(names::kStartGameButton));
  ASSERT_TRUE(game().Until([&] { return InRace(host) && InRace(guest); }, 3600))
      << host.CountLogged("OnSceneLoadDone") << " " << guest.CountLogged("OnSceneLoadDone");
  for (auto* p : {&host, &guest})
    EXPECT_EQ(p->Run([] { return game::MultiplayerRaceManagement::instance->vehicles.size(); }), 4u)
        << p->name();  // AI fills the four slots
  Drive(host);
  Drive(guest);
  // Four cars race but two rows are awaited, because the AI cars take none. The wait allows 60 *
  // 240 = 14400 frames.
  ASSERT_TRUE(game().Until([&] { return Rows(host).size() == 2 && Rows(guest).size() == 2; }, 60 * 240));
  // Each row is one joined text, so a difference in place, name, time or reward on either peer
  // fails here.
  EXPECT_EQ(Rows(host), Rows(guest));
  for (auto* p : {&host, &guest}) EXPECT_EQ(p->CountLogged("Adding coin"), 1) << p->name();
}

INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceMenu, ::testing::ValuesIn(onlinetest::SessionConditions()),
                         onlinetest::ConditionName);

}  // namespace
