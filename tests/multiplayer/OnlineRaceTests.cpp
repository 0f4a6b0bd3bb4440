// Whole online races between full game worlds under the condition table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RaceFixture.h"

namespace racetest {
namespace {

struct Grid {
  std::string name;
  RaceSetUp race;
  int cars;  // players and AI cars on the grid
};

std::ostream& operator<<(std::ostream& out, const Grid& g) { return out << g.name; }

const Grid kGrids[] = {
    {"TwoCars", {2, 2, false, 1, 1}, 2},
    {"ThreeCars", {3, 3, false, 1, 3}, 3},
    {"EightCars", {3, 8, true, 1, 1}, 8},  // 3 players and 5 AI cars
};

// Counts, per peer, how often the countdown turned to "Begin".
class BeginWatch {
 public:
  void Look(OnlineRaceGame& game) {
    for (size_t i = 0; i < game.size(); ++i) {
      const auto scene = game.peer(i).scene();
      const std::string text = scene && scene->timerText ? scene->timerText->text : "";
      if (text == "Begin" && last_[i] != "Begin") ++begins_[i];
      last_[i] = text;
    }
  }
  int Begins(size_t peer) const { return begins_.count(peer) ? begins_.at(peer) : 0; }

 private:
  std::map<size_t, std::string> last_;
  std::map<size_t, int> begins_;
};

class OnlineRaceWhole : public ::testing::TestWithParam<std::tuple<Condition, Grid>> {};

TEST_P(OnlineRaceWhole, EveryPeerShowsTheSameResults) {
  const auto& [condition, grid] = GetParam();
  OnlineRaceGame game(condition.link, 17);
  game.Start(grid.race);
  BeginWatch begin;
  const auto watching = [&](const std::function<bool()>& done) {
    return [&, done] {
      begin.Look(game);
      return done();
    };
  };
  ASSERT_TRUE(game.Until(watching([&] { return game.AllInRace(); }), kStartFrames));

  // Distinct slots: every player's car on its own start slot on every peer.
  std::set<int> slots;
  for (size_t i = 0; i < game.size(); ++i) slots.insert(game.peer(i).setup()->myIndex);
  EXPECT_EQ(slots.size(), game.size());

  ASSERT_TRUE(game.Until(watching([&] { return game.AllPlaying(); }), kStartFrames));
  ASSERT_TRUE(game.Until(watching([&] {
    for (size_t i = 0; i < game.size(); ++i)
      if (static_cast<int>(game.peer(i).cars().size()) != grid.cars) return false;
    return true;
  }), kStartFrames));
  for (size_t i = 0; i < game.size(); ++i) {
    std::set<std::pair<int, int>> places;  // where each car stood at the start
    for (auto& [id, car] : game.peer(i).cars()) {
      const auto at = car->transform().position();
      places.insert({static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.z * 10))});
    }
    EXPECT_EQ(static_cast<int>(places.size()), grid.cars) << "peer " << i;
  }

  std::vector<std::int64_t> before;
  for (size_t i = 0; i < game.size(); ++i) before.push_back(game.peer(i).coins());
  game.DriveAll();
  ASSERT_TRUE(game.Until(watching([&] { return game.RowsEverywhere(game.size()); }), kRaceFrames));
  game.Step(120);  // late duplicates change nothing

  const std::vector<Row> rows = game.peer(0).rows();
  ASSERT_EQ(rows.size(), game.size());
  std::set<std::string> names;
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].position, std::to_string(k + 1));
    names.insert(rows[k].name);
  }
  const char* rewards[] = {"+ 1500", "+ 1000", "+ 500"};
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].reward, rewards[k]);
  for (size_t i = 0; i < game.size(); ++i) {
    RacePeer& p = game.peer(i);
    EXPECT_EQ(p.rows(), rows) << "peer " << i;
    EXPECT_TRUE(names.count(p.name())) << p.name();
    EXPECT_EQ(begin.Begins(i), 1) << "peer " << i;
    // Credited once, with its own row's reward, and only here.
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == p.name(); });
    ASSERT_NE(own, rows.end());
    EXPECT_EQ(p.coins() - before[i], std::stoll(own->reward.substr(2))) << p.name();
    EXPECT_EQ(p.Logged("Adding coin"), 1) << p.name();
    // AI cars race in the standings, but take no row.
    EXPECT_EQ(static_cast<int>(p.manager()->vehicles.size()), grid.cars) << p.name();
    EXPECT_EQ(p.hud()->positionCounter->text.substr(p.hud()->positionCounter->text.find('/')),
              "/" + std::to_string(grid.cars));
  }
}

// A spawner that cannot be spawned says so and opens the network-issue panel instead of
// leaving the waiting panel up.
TEST(OnlineRaceSpawn, AFailedSpawnOpensTheNetworkIssuePanel) {
  OnlineRaceGame game;
  game.Start({2, 2, false, 1, 1});
  ASSERT_TRUE(game.Until([&] { return game.AllInRace(); }, kStartFrames));
  RacePeer& host = game.peer(0);
  host.Run([&] {
    const auto scene = host.scene();
    scene->multiplayerSpawner = nullptr;
    scene->StartCoroutine(scene->MultiplayerModeSetUp());
  });
  game.Step(2);
  EXPECT_EQ(host.Logged("The multiplayer spawner could not be spawned"), 1);
  EXPECT_TRUE(host.hud()->netIssuePanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Conditions, OnlineRaceWhole,
                         ::testing::Combine(::testing::ValuesIn(onlinetest::RaceConditions()),
                                            ::testing::ValuesIn(kGrids)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace racetest
