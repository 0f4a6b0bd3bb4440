/*
 * Loads season data and builds the season pass objects, from the real content and from
 * deliberately broken input. Reading turns JSON into seasons and logs an error for what it
 * rejects, so the tests compare the seasons with the log of the current test world. The builder
 * test then fixes the clock and runs a frame to see the manager settle on a season.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/seasonpass/SeasonPass.h"
#include "engine/Engine.h"
#include "seasonpass/SeasonPassPopupView.h"
#include "support/TestWorld.h"

namespace {

namespace sp = game::SeasonPassModule;

TEST(SeasonPassContent, AuthoredSeasonsLoadWithBothRewardTracks) {
  support::TestWorld world;
  const auto& seasons = content::SeasonsAsset();
  // Without this, an empty list would skip the loop and pass unnoticed.
  ASSERT_GE(seasons.size(), 2u);
  for (const auto& season : seasons) {
    EXPECT_LT(season->StartDate, season->EndDate) << season->SeasonName;
    EXPECT_FALSE(season->FreeRewards.empty()) << season->SeasonName;
    EXPECT_FALSE(season->PremiumRewards.empty()) << season->SeasonName;
    // Pointers are used so that the loop visits both lists in place without copying the rewards.
    for (const auto* track : {&season->FreeRewards, &season->PremiumRewards})
      for (const auto& reward : *track) {
        EXPECT_FALSE(reward.IsClaimed) << reward.RewardName;
        // The prefab is dereferenced on the next line, so a missing one must end the test here.
        ASSERT_TRUE(reward.PopupPrefab) << reward.RewardName;
        EXPECT_TRUE(engine::TemplateAsset(*reward.PopupPrefab)->GetComponent<sp::SeasonPassPopupView>());
      }
  }
  EXPECT_EQ(&content::SeasonsAsset(), &seasons);  // one copy per run keeps the claims
  EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

// One bad entry costs its whole season but not the seasons beside it.
TEST(SeasonPassContent, MalformedSeasonIsLeftOutAndTheRestLoad) {
  support::TestWorld world;
  // The faults are, in order: no dates, 30 February, and a reward type of 9. The good season shows
  // what may be absent: its first reward has a null popup, and its premium reward has neither icon
  // nor popup.
  const auto asset = engine::Json::parse(R"([
    {"SeasonName": "NoDates"},
    {"SeasonName": "BadDate", "StartDate": "2026-02-30T00:00:00", "EndDate": "2026-03-01T00:00:00"},
    {"SeasonName": "BadType", "StartDate": "2026-01-01T00:00:00", "EndDate": "2026-03-01T00:00:00",
     "FreeRewards": [{"Tier": 1, "RewardName": "X", "Type": 9}]},
    {"SeasonName": "Good", "StartDate": "2026-01-01T00:00:00", "EndDate": "2026-03-01T00:00:00",
     "FreeRewards": [{"Tier": 1, "RewardIcon": "Coins", "RewardName": "500 Coins", "Type": 0, "PopupPrefab": null}],
     "PremiumRewards": [{"Tier": 1, "RewardName": "Rims", "Type": 1, "PopupDisplayTiming": 4}]}
  ])");
  const auto seasons = content::ReadSeasons(asset);
  ASSERT_EQ(seasons.size(), 1u);
  EXPECT_EQ(seasons[0]->SeasonName, "Good");
  ASSERT_EQ(seasons[0]->FreeRewards.size(), 1u);
  // The icon's text in the asset becomes an object carrying that name.
  EXPECT_EQ(seasons[0]->FreeRewards[0].RewardIcon->name, "Coins");
  // The number 4 in the asset maps to Custom.
  EXPECT_EQ(seasons[0]->PremiumRewards[0].PopupDisplayTiming, sp::SeasonPassReward::PopupType::Custom);
  // Three rejected seasons, one error line for each.
  EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 3u);
}

TEST(SeasonPassContent, BuilderPlacesManagerAndKeptScheduler) {
  support::TestWorld world;
  // A fixed time keeps the expected season the same on whatever day the test runs.
  sp::LocalClock::SetSource([] { return *sp::ParseDateTime("2026-12-26T12:00:00"); });
  content::SeasonPassObjects objects;
  {
    engine::BuildScope build;
    objects = content::BuildSeasonPass();
  }
  // The build scope has closed by now; the manager chooses its season during this frame, so the
  // checks come after it.
  world.Frames(1);
  ASSERT_TRUE(objects.manager && objects.rewardManager && objects.scheduler);
  EXPECT_EQ(sp::SeasonPassManager::Instance(), objects.manager);
  EXPECT_EQ(sp::SeasonPassScheduler::Instance(), objects.scheduler);
  // The scheduler must belong to the persistent scene, not to the scene it was built in.
  EXPECT_EQ(objects.scheduler->gameObject().sceneIndex(), engine::World::kPersistentScene);
  ASSERT_TRUE(objects.manager->GetCurrentSeason());
  EXPECT_TRUE(world.Logged("Current Season Loaded: Winter Grand Prix"));
}

}  // namespace

namespace {

// A season asset that is missing or no list costs the season pass only: one error line
// naming the file, and no seasons.
TEST(SeasonPassContent, MissingOrMalformedAssetGivesNoSeasonsAndOneError) {
  // "malformed" breaks off in the middle of the JSON, while "not a list" is valid JSON of the
  // wrong kind.
  const struct {
    const char* name;
    const char* text;  // null: no file
  } cases[] = {{"missing", nullptr}, {"malformed", "[{\"SeasonName\":"}, {"not a list", "{}"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir content;
    if (c.text) {
      std::filesystem::create_directories(content.path() / "seasonpass" / "assets");
      // The asset path is relative to the content folder, and its directories must exist first
      // because opening a stream does not create them.
      std::ofstream(content.path() / content::kSeasonsAssetPath) << c.text;
    }
    engine::WorldConfig config;
    config.contentDir = content.path();
    // The content folder must be set before the world is made. Each pass expects its own error, so
    // seasons loaded under one world must not be reused in the next.
    support::TestWorld world(config);
    EXPECT_TRUE(content::SeasonsAsset().empty());
    const auto errors = world.LogLines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(content::kSeasonsAssetPath), std::string::npos) << errors[0];
  }
}

}  // namespace
