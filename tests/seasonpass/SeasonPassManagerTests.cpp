/*
 * Checks how the season pass picks a season, keeps to a single manager and claims rewards. The
 * clock is replaced with a fixed moment where the date matters, a manager is built with a list of
 * seasons, and a frame is run before the result is read. The log is compared as well as the state,
 * as it shows which branch was taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "seasonpass/DateTime.h"
#include "seasonpass/SeasonPassManager.h"
#include "seasonpass/SeasonPassRewardManager.h"
#include "support/TestWorld.h"

namespace {

namespace sp = game::SeasonPassModule;

// A bad text marks the test as failed but still gives a default date, so the empty optional is
// never dereferenced.
sp::DateTime At(const char* text) {
  const auto parsed = sp::ParseDateTime(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(sp::DateTime{});
}

std::shared_ptr<sp::SeasonPassData> Season(std::string name, const char* start, const char* end) {
  auto season = std::make_shared<sp::SeasonPassData>();
  season->SeasonName = std::move(name);
  season->StartDate = At(start);
  season->EndDate = At(end);
  return season;
}

// The seasons are assigned while the build scope is open; it closes on return, and callers run a
// frame before they look at the manager.
engine::Ref<sp::SeasonPassManager> MakeManager(std::vector<std::shared_ptr<sp::SeasonPassData>> seasons) {
  engine::BuildScope build;
  auto manager = engine::CreateGameObject("SeasonPass")->AddComponent<sp::SeasonPassManager>();
  manager->seasons = std::move(seasons);
  return manager;
}

TEST(SeasonPassDateTime, ParsesOnlyValidDateTimes) {
  struct Case {
    const char* text;
    bool valid;
  };
  // 29 February is valid in 2028, a leap year, and not in 2027. The form is strict: a space in
  // place of the T, hour 24, missing seconds or a trailing Z are each refused.
  const Case cases[] = {
      {"2026-12-26T09:30:05", true},  {"2028-02-29T00:00:00", true},   {"2027-02-29T00:00:00", false},
      {"2026-13-01T00:00:00", false}, {"2026-12-26 09:30:05", false},  {"2026-12-26T24:00:00", false},
      {"2026-12-26T09:30", false},    {"2026-12-26T09:30:05Z", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sp::ParseDateTime(c.text).has_value(), c.valid) << c.text;
  // Dates one second apart must still be ordered.
  EXPECT_LT(At("2026-12-26T09:30:05"), At("2026-12-26T09:30:06"));
}

struct ChoiceCase {
  const char* label;
  // The position gives the meaning, as the test reads entries 0, 1 and 2 of each inner list.
  std::vector<std::vector<const char*>> seasons;  // name, start, end
  const char* now;
  // Empty means that no season may be chosen and that a warning is expected instead.
  std::optional<std::string> expected;
};
// GoogleTest finds this overload through the argument's type and prints the label instead of the
// raw bytes of the case.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

class SeasonPassChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(SeasonPassChoice, PicksTheFirstSeasonCoveringNow) {
  const auto& c = GetParam();
  support::TestWorld world;
  // The time is parsed once and captured by value, so every call of the source returns the same
  // moment.
  sp::LocalClock::SetSource([now = At(c.now)] { return now; });
  std::vector<std::shared_ptr<sp::SeasonPassData>> seasons;
  for (const auto& s : c.seasons) seasons.push_back(Season(s[0], s[1], s[2]));
  auto manager = MakeManager(seasons);
  world.Frames(1);

  const auto current = manager->GetCurrentSeason();
  if (c.expected) {
    ASSERT_TRUE(current);
    EXPECT_EQ(current->SeasonName, *c.expected);
    // Called without a level, this compares the whole log, so any extra line fails the test.
    EXPECT_EQ(world.LogLines(), std::vector<std::string>{"Current Season Loaded: " + *c.expected});
  } else {
    EXPECT_FALSE(current);
    EXPECT_EQ(world.LogLines(engine::LogLevel::Warning), std::vector<std::string>{"No active season found!"});
  }
}

// Both ends of a season count as inside it, as the two "EqualsNow" cases show. When seasons
// overlap, list order decides: on 26 December both Early, from 1 December, and Late, from 20
// December, are running, and Early is listed first. A season whose start lies after its end covers
// no moment. The labels become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    SeasonPass, SeasonPassChoice,
    testing::Values(
        ChoiceCase{"TwoCoverNow",
                   {{"Early", "2026-12-01T00:00:00", "2027-01-31T00:00:00"},
                    {"Late", "2026-12-20T00:00:00", "2027-03-01T00:00:00"}},
                   "2026-12-26T12:00:00",
                   "Early"},
        ChoiceCase{"FirstEnded",
                   {{"Autumn", "2026-09-01T00:00:00", "2026-11-30T23:59:59"},
                    {"Winter", "2026-12-01T00:00:00", "2027-02-28T23:59:59"}},
                   "2026-12-26T12:00:00",
                   "Winter"},
        ChoiceCase{
            "EndEqualsNow", {{"Edge", "2026-12-01T00:00:00", "2026-12-26T12:00:00"}}, "2026-12-26T12:00:00", "Edge"},
        ChoiceCase{
            "StartEqualsNow", {{"Edge", "2026-12-26T12:00:00", "2027-01-01T00:00:00"}}, "2026-12-26T12:00:00", "Edge"},
        ChoiceCase{"StartAfterEnd",
                   {{"Backwards", "2027-01-01T00:00:00", "2026-12-01T00:00:00"}},
                   "2026-12-26T12:00:00",
                   std::nullopt},
        ChoiceCase{"NotYetStarted",
                   {{"Spring", "2027-03-01T00:00:00", "2027-05-31T00:00:00"}},
                   "2026-12-26T12:00:00",
                   std::nullopt},
        ChoiceCase{"EmptyList", {}, "2026-12-26T12:00:00", std::nullopt}),
    [](const testing::TestParamInfo<ChoiceCase>& caseInfo) { return std::string(caseInfo.param.label); });

TEST(SeasonPassManager, SecondManagerRemovesItsOwnObjectAndTheFirstKeepsItsSeason) {
  support::TestWorld world;
  sp::LocalClock::SetSource([] { return At("2026-12-26T12:00:00"); });
  auto first = MakeManager({Season("Winter", "2026-12-01T00:00:00", "2027-02-28T23:59:59")});
  world.Frames(1);
  // This season covers the current time too, so it would be loaded if the second manager went on
  // to choose one.
  auto second = MakeManager({Season("Other", "2026-01-01T00:00:00", "2027-12-31T23:59:59")});
  world.Frames(1);

  // The reference turns false once its object has been destroyed, which has happened by the end of
  // the frame above.
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(sp::SeasonPassManager::Instance(), first);
  EXPECT_EQ(first->GetCurrentSeason()->SeasonName, "Winter");
  EXPECT_FALSE(world.Logged("Current Season Loaded: Other"));
}

TEST(SeasonPassManager, LaterManagerTakesOverOnceTheFirstObjectIsGone) {
  support::TestWorld world;
  // No seasons are needed, since this is just about which manager is the current instance.
  auto first = MakeManager({});
  world.Frames(1);
  engine::Destroy(first->gameObject());
  // The frame lets the destruction finish before another manager appears; otherwise the new one
  // could still find the old one in place and remove itself.
  world.Frames(1);
  auto second = MakeManager({});
  world.Frames(1);
  EXPECT_TRUE(second);
  EXPECT_EQ(sp::SeasonPassManager::Instance(), second);
}

TEST(SeasonPassReward, ClaimsOnlyOnce) {
  support::TestWorld world;
  engine::Ref<sp::SeasonPassRewardManager> rewards;
  {
    engine::BuildScope build;
    rewards = engine::CreateGameObject("Rewards")->AddComponent<sp::SeasonPassRewardManager>();
  }
  // Icon and popup are both null, so the claim has to work without them.
  sp::SeasonPassReward reward(3, nullptr, "Frost Paint", sp::SeasonPassReward::RewardType::Skin,
                              sp::SeasonPassReward::PopupType::OnGameStart, nullptr);
  rewards->ClaimReward(reward);
  EXPECT_TRUE(reward.IsClaimed);
  // The claim is recorded in the reward itself, so passing the same object again is what makes
  // this a repeat.
  rewards->ClaimReward(reward);
  EXPECT_TRUE(reward.IsClaimed);
  // Two lines in all: the second claim warns and does not log the reward again. The outer
  // parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Reward Claimed: Frost Paint", "Reward already claimed!"}));
  EXPECT_EQ(world.LogLines(engine::LogLevel::Warning), std::vector<std::string>{"Reward already claimed!"});
}

}  // namespace
