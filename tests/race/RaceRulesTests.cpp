/*
 * Checks the race's pure rules with tables of inputs and expected results, without a world or any
 * scene. They cover the order of two cars, the lap time and speed texts, the reward for a place,
 * the grid size and the player's slot on it. Failures print the inputs of the row concerned.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameData.h"
#include "race/CarWaypointData.h"
#include "race/EDUI.h"
#include "race/LapTimeText.h"
#include "race/RaceManagement.h"
#include "race/SingleplayerSetUp.h"

namespace race_test {
namespace {

TEST(RaceRules, StandingsComparison) {
  struct Case {
    int aWaypoints;
    float aDistance;
    int bWaypoints;
    float bDistance;
    int sign;  // of Compare(a, b)
  };
  const Case cases[] = {
      {15, 50.0f, 14, 1.0f, -1},                            // more waypoints first, whatever the distances
      {14, 1.0f, 15, 50.0f, 1},  {15, 3.0f, 15, 7.5f, -1},  // then the nearer car
      {15, 7.5f, 15, 3.0f, 1},   {15, 3.0f, 15, 3.0f, 0},
  };
  for (const Case& c : cases) {
    const game::CarWaypointData a{9, 0, c.aWaypoints, c.aDistance, false};
    const game::CarWaypointData b{0, 0, c.bWaypoints, c.bDistance, false};  // laps take no part
    // The laps are 9 against 0 in every row, so a comparison that used them would fail the rows
    // where b leads or both are level.
    const int r = game::CompareStandings(a, b);
    // Only the sign is promised, so any positive result becomes 1 and any negative one -1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.aWaypoints << "/" << c.aDistance << " vs " << c.bWaypoints << "/"
                                         << c.bDistance;
  }
}

TEST(RaceRules, LapTimeText) {
  // Minutes, seconds and milliseconds without padding: 65.042 s gives "1:5:42". Rounding to
  // milliseconds comes first, so 59.9996 carries over to "1:0:0". Whole hours are dropped, so
  // 3725.5 s shows 2 minutes, and a negative time has its sign on each non-zero part.
  const std::pair<double, std::string> cases[] = {
      {65.042, "1:5:42"}, {0.5004, "0:0:500"}, {59.9996, "1:0:0"}, {3725.5, "2:5:500"},
      {0, "0:0:0"},       {78.75, "1:18:750"}, {0.0004, "0:0:0"},  {-1.5, "0:-1:-500"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(game::LapTimeText(seconds), text) << seconds;
}

TEST(RaceRules, LapTimeTextSurvivesGarbage) {
  // Neither value can be split into minutes and seconds, so both show as zero.
  EXPECT_EQ(game::LapTimeText(std::numeric_limits<double>::quiet_NaN()), "0:0:0");
  EXPECT_EQ(game::LapTimeText(std::numeric_limits<double>::infinity()), "0:0:0");
}

TEST(RaceRules, RewardByPlace) {
  game::GameData data;
  // The first number is how many cars finished earlier, so 0 means the winner; from the fourth
  // place on the reward is 0.
  const std::pair<int, std::int64_t> cases[] = {{0, 500}, {1, 300}, {2, 100}, {3, 0}, {7, 0}};
  for (const auto& [before, reward] : cases)
    EXPECT_EQ(game::RaceManagement::RewardForPlace(before, data), reward) << before;
}

TEST(RaceRules, GridSize) {
  struct Case {
    int playerCount, slots, cars;
  };
  // At least 2 cars and at most one per slot: 1 player gives 2, and 10 players on 6 slots give 6.
  // The slot limit wins over the minimum, so no slots give no cars.
  const Case cases[] = {{1, 6, 2}, {0, 6, 2}, {4, 6, 4}, {10, 6, 6}, {9, 10, 9}, {4, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(game::SingleplayerSetUp::CarCount(c.playerCount, c.slots), c.cars) << c.playerCount;
}

TEST(RaceRules, PlayerSlot) {
  struct Case {
    int playerPos, cars, slot;
  };
  // Positions count from 1 and slots from 0, clamped to the grid: 3 gives slot 2, 9 with four cars
  // gives the last slot 3, and 0 or less gives slot 0.
  const Case cases[] = {{3, 4, 2}, {0, 4, 0}, {-2, 4, 0}, {1, 4, 0}, {9, 4, 3}, {4, 4, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(game::SingleplayerSetUp::PlayerSlot(c.playerPos, c.cars), c.slot) << c.playerPos;
}

TEST(RaceRules, DashboardSpeedText) {
  // Rounded to whole numbers with halves going up, so 42.5 gives 43, and padded to two digits;
  // three-digit speeds are not cut.
  const std::pair<float, std::string> cases[] = {{7.4f, "07"}, {0, "00"}, {9.5f, "10"}, {123.2f, "123"}, {42.5f, "43"}};
  for (const auto& [kmh, text] : cases) EXPECT_EQ(game::EDUI::SpeedText(kmh), text) << kmh;
}

}  // namespace
}  // namespace race_test
