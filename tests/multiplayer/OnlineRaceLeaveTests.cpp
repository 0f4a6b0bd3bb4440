// Players leaving an online race, and a slow joiner, under the condition table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "RaceFixture.h"

namespace racetest {
namespace {

class OnlineRaceLeave : public ::testing::TestWithParam<Condition> {
 protected:
  // Three players and two AI cars.
  void StartRace() {
    game = std::make_unique<OnlineRaceGame>(GetParam().link, 23);
    game->Start({3, 5, true, 1, 1});
    ASSERT_TRUE(game->Until([&] { return game->AllInRace(); }, kStartFrames));
  }
  // The peers left race on to the end; every one of them gets its row and reward.
  void FinishWithout(const std::string& leaver) {
    auto& newMaster = game->peer(1);
    ASSERT_TRUE(
        game->Until([&] { return game->AllPlaying() && newMaster.setup()->HasStateAuthority(); }, kStartFrames));
    // The new master holds the spawner and the AI cars, and its AI cars drive.
    std::vector<engine::Ref<game::MultiVehicle>> ai;
    for (auto& [id, car] : newMaster.cars())
      if (car->isAI) ai.push_back(car);
    ASSERT_EQ(ai.size(), 2u);
    std::vector<engine::Vec3> from;
    for (auto& car : ai) {
      EXPECT_TRUE(car->HasStateAuthority());
      from.push_back(car->transform().position());
    }
    game->DriveAll();
    game->Step(600);
    for (size_t k = 0; k < ai.size(); ++k)
      EXPECT_GT(engine::Vec3::Distance(ai[k]->transform().position(), from[k]), 20.0f) << "AI car " << k << " stood";
    ASSERT_TRUE(game->Until([&] { return game->RowsEverywhere(2); }, kRaceFrames));
    const auto rows = game->peer(1).rows();
    EXPECT_EQ(game->peer(2).rows(), rows);
    for (size_t i : {1u, 2u}) {
      RacePeer& p = game->peer(i);
      EXPECT_EQ(static_cast<int>(p.cars().size()), 4) << p.name();  // the leaver's car is gone
      EXPECT_EQ(p.Logged("Adding coin"), 1) << p.name();
    }
    for (const Row& r : rows) EXPECT_NE(r.name, leaver);
  }

  std::unique_ptr<OnlineRaceGame> game;
};

TEST_P(OnlineRaceLeave, MasterLeavesInTheCountdown) {
  StartRace();
  ASSERT_TRUE(game->Until([&] { return game->peer(1).state() == game::RaceState::Start; }, kStartFrames));
  game->peer(0).Leave();
  FinishWithout("Racer1");
}

TEST_P(OnlineRaceLeave, MasterLeavesMidRace) {
  StartRace();
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying(); }, kStartFrames));
  game->DriveAll();
  game->Step(300);
  game->peer(0).Leave();
  FinishWithout("Racer1");
}

TEST_P(OnlineRaceLeave, NonMasterLeavesMidRace) {
  StartRace();
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying(); }, kStartFrames));
  game->DriveAll();
  game->Step(300);
  game->peer(2).Leave();
  ASSERT_TRUE(
      game->Until([&] { return game->peer(0).cars().size() == 4 && game->peer(1).cars().size() == 4; }, kStartFrames));
  ASSERT_TRUE(game->Until([&] { return game->RowsEverywhere(2); }, kRaceFrames));
  EXPECT_EQ(game->peer(0).rows(), game->peer(1).rows());
  for (const Row& r : game->peer(0).rows()) EXPECT_NE(r.name, "Racer3");
}

// A slow machine whose load ends after the spawner reached the others still races; a
// player who leaves while the grid waits for it takes its car along and holds nothing up.
TEST_P(OnlineRaceLeave, SlowJoinerAndALeaverInWaiting) {
  game = std::make_unique<OnlineRaceGame>(GetParam().link, 29);
  game->Start({4, 4, false, 1, 1});
  RacePeer& slow = game->peer(3);
  slow.stepping = false;
  ASSERT_TRUE(game->Until(
      [&] {
        for (size_t i = 0; i < 3; ++i)
          if (!game->peer(i).InRace() || game->peer(i).cars().size() != 3) return false;
        return true;
      },
      kStartFrames));
  game->Step(120);
  EXPECT_EQ(game->peer(0).state(), game::RaceState::Waiting);  // the slow player has no car yet
  game->peer(2).Leave();
  ASSERT_TRUE(
      game->Until([&] { return game->peer(0).cars().size() == 2 && game->peer(1).cars().size() == 2; }, kStartFrames));
  EXPECT_EQ(game->peer(0).state(), game::RaceState::Waiting);
  slow.stepping = true;
  ASSERT_TRUE(game->Until([&] { return game->AllPlaying() && slow.InRace(); }, kStartFrames));
  EXPECT_NE(slow.setup()->myIndex, game->peer(0).setup()->myIndex);
  EXPECT_NE(slow.setup()->myIndex, game->peer(1).setup()->myIndex);
  game->DriveAll();
  ASSERT_TRUE(game->Until([&] { return game->RowsEverywhere(3); }, kRaceFrames));
  EXPECT_EQ(slow.rows(), game->peer(0).rows());
}

// The host drops out before its spawner exists: the new master spawns one and the race runs.
TEST_P(OnlineRaceLeave, MasterGoneBeforeTheSpawner) {
  game = std::make_unique<OnlineRaceGame>(GetParam().link, 31);
  game->Start({3, 3, false, 1, 1});
  RacePeer& host = game->peer(0);
  host.stepping = false;  // its scene never loads, so it never spawns the spawner
  ASSERT_TRUE(game->Until([&] { return game->peer(1).scene() && game->peer(2).scene(); }, kStartFrames));
  game->cloud().Cut(host.w());
  ASSERT_TRUE(game->Until([&] { return game->peer(1).InRace() && game->peer(2).InRace(); }, kStartFrames));
  ASSERT_TRUE(game->Until([&] { return game->peer(1).state() == game::RaceState::Playing; }, kStartFrames));
  EXPECT_TRUE(game->peer(1).setup()->HasStateAuthority());
  for (size_t i : {1u, 2u})  // one spawner, by the new master
    EXPECT_EQ(game->peer(i).Run([] { return engine::FindObjectsOfType<game::MultiplayerSetup>().size(); }), 1u) << i;
  EXPECT_NE(game->peer(1).setup()->myIndex, game->peer(2).setup()->myIndex);
}

// A finish report that went to a master that left is sent again to the new master, by a
// finisher that does not become master itself.
TEST_P(OnlineRaceLeave, FinishReportOutlivesTheMaster) {
  game = std::make_unique<OnlineRaceGame>(GetParam().link, 37);
  game->Start({3, 3, false, 1, 1});
  ASSERT_TRUE(game->Until([&] { return game->AllInRace() && game->AllPlaying(); }, kStartFrames));
  RacePeer& host = game->peer(0);
  RacePeer& next = game->peer(1);
  RacePeer& early = game->peer(2);
  host.stepping = false;  // reports reach it, but it never handles them
  early.Drive();
  const auto finished = [&](RacePeer& p) { return p.myCar() && p.myCar()->lap >= 1; };
  ASSERT_TRUE(game->Until([&] { return finished(early); }, kRaceFrames));
  game->cloud().Cut(host.w());
  ASSERT_TRUE(game->Until([&] { return next.setup()->HasStateAuthority(); }, kStartFrames));
  EXPECT_FALSE(early.Run([&] { return early.runner->IsMasterClient(); }));
  ASSERT_TRUE(game->Until([&] { return next.rows().size() == 1 && early.rows().size() == 1; }, kRaceFrames));
  EXPECT_EQ(next.rows().front().name, early.name());
  next.Drive();
  ASSERT_TRUE(game->Until([&] { return next.rows().size() == 2 && early.rows().size() == 2; }, kRaceFrames));
  EXPECT_EQ(next.rows(), early.rows());
  for (RacePeer* p : {&next, &early}) EXPECT_EQ(p->Logged("Adding coin"), 1) << p->name();
}

// The master leaves after one peer's countdown reached "Begin" while the next master never
// saw the start: the new master counts down once, and the peer past "Begin" never counts again.
TEST(OnlineRaceLeaveCountdown, APeerPastBeginNeverCountsAgain) {
  OnlineRaceGame game({}, 43);
  game.Start({3, 3, false, 1, 1});
  RacePeer& host = game.peer(0);
  RacePeer& next = game.peer(1);
  RacePeer& past = game.peer(2);
  ASSERT_TRUE(game.Until([&] { return game.AllInRace() && past.setup()->raceStarting && next.setup()->raceStarting; },
                         kStartFrames));
  host.stepping = false;           // never turns the race to Playing
  const auto neverStarted = [&] {  // as if the start broadcast and the timer never reached it
    next.Run([&] {
      next.setup()->raceStarting = false;
      next.setup()->raceBeginTimer = net::TickTimer::None();
    });
  };
  neverStarted();
  ASSERT_TRUE(game.Until([&] { return past.scene()->begun(); }, kStartFrames));
  ASSERT_FALSE(next.scene()->begun());
  game.cloud().Cut(host.w());
  ASSERT_TRUE(game.Until([&] { return next.setup()->HasStateAuthority(); }, kStartFrames));
  neverStarted();
  std::map<RacePeer*, std::vector<std::string>> shown;
  const auto look = [&] {
    for (RacePeer* p : {&next, &past}) {
      const std::string text = p->scene()->timerText->text;
      if (shown[p].empty() || shown[p].back() != text) shown[p].push_back(text);
    }
    return next.state() == game::RaceState::Playing && past.state() == game::RaceState::Playing;
  };
  ASSERT_TRUE(game.Until(look, kStartFrames));
  game.Step(60);
  look();
  EXPECT_EQ(shown[&past], std::vector<std::string>{"Begin"});
  const auto& countdown = shown[&next];
  EXPECT_EQ(std::count(countdown.begin(), countdown.end(), "Begin"), 1);
  EXPECT_EQ(countdown.back(), "Begin");
}

INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceLeave, ::testing::ValuesIn(onlinetest::RaceConditions()),
                         onlinetest::ConditionName);

}  // namespace
}  // namespace racetest
