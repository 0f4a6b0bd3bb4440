// Players leaving an online race, and a slow joiner, under the condition table.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(game->Until([&] { return game->AllPlaying() && newMaster.setup()->HasStateAuthority(); },
                            kStartFrames));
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
  ASSERT_TRUE(game->Until([&] {
    return game->peer(0).cars().size() == 4 && game->peer(1).cars().size() == 4;
  }, kStartFrames));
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
  ASSERT_TRUE(game->Until([&] {
    for (size_t i = 0; i < 3; ++i)
      if (!game->peer(i).InRace() || game->peer(i).cars().size() != 3) return false;
    return true;
  }, kStartFrames));
  game->Step(120);
  EXPECT_EQ(game->peer(0).state(), game::RaceState::Waiting);  // the slow player has no car yet
  game->peer(2).Leave();
  ASSERT_TRUE(game->Until([&] { return game->peer(0).cars().size() == 2 && game->peer(1).cars().size() == 2; },
                          kStartFrames));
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

// A finish report that went to a master that left is sent again to the new master.
TEST_P(OnlineRaceLeave, FinishReportOutlivesTheMaster) {
  game = std::make_unique<OnlineRaceGame>(GetParam().link, 37);
  game->Start({3, 3, false, 1, 1});
  ASSERT_TRUE(game->Until([&] { return game->AllInRace() && game->AllPlaying(); }, kStartFrames));
  RacePeer& host = game->peer(0);
  host.stepping = false;  // reports reach it, but it never handles them
  game->DriveAll();
  const auto finished = [&](RacePeer& p) { return p.myCar() && p.myCar()->lap >= 1; };
  ASSERT_TRUE(game->Until([&] { return finished(game->peer(1)) || finished(game->peer(2)); }, kRaceFrames));
  game->cloud().Cut(host.w());
  ASSERT_TRUE(game->Until([&] { return game->peer(1).rows().size() == 2 && game->peer(2).rows().size() == 2; },
                          kRaceFrames));
  EXPECT_EQ(game->peer(1).rows(), game->peer(2).rows());
  for (size_t i : {1u, 2u}) EXPECT_EQ(game->peer(i).Logged("Adding coin"), 1) << i;
}

INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceLeave, ::testing::ValuesIn(onlinetest::RaceConditions()),
                         onlinetest::ConditionName);

}  // namespace
}  // namespace racetest
