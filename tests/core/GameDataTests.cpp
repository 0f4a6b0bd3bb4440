/*
 * Pins down the game data record: its defaults, its JSON form, the asset loaded from it and the
 * text of its enums. Writing and reading are checked against the same golden text, using one
 * record with distinctive values. The progress part has its own field function, which takes either
 * a writer or a reader. The asset tests need a world, because the loaded record is shared within
 * one world and separate between two.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameData.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

using game::GameData;

TEST(CoreGameData, UnauthoredRecordHasOnlyTheRewards) {
  const GameData d;
  EXPECT_EQ(d.spChampion, 500);
  EXPECT_EQ(d.spRunnerup, 300);
  EXPECT_EQ(d.spThird, 100);
  EXPECT_EQ(d.mpChampion, 1500);
  EXPECT_EQ(d.mpRunnerup, 1000);
  EXPECT_EQ(d.mpThird, 500);
  EXPECT_EQ(d.gameType, game::GameType::SinglePlayer);
  EXPECT_FALSE(d.includeAI);
  EXPECT_TRUE(d.PlayerName.empty() && d.PlayerUserId.empty());
  EXPECT_EQ(d.DefaultCoin + d.championInRaceCount + d.runnerupInRaceCount + d.thirdInRaceCount + d.totalCoinWon, 0);
  EXPECT_EQ(d.sceneIndex + d.playerCount + d.laps + d.playerPos, 0);
  EXPECT_EQ(d.difficulty, game::Difficulty::Easy);
}

TEST(CoreGameData, AuthoredValuesReplaceDefaultsAndMissingOnesStay) {
  GameData d;
  // Four members are given and the rest are not: difficulty comes as the number 2 and becomes
  // Hard, while spRunnerup is absent and keeps 300.
  engine::ReadFields(engine::Json::parse(R"({"DefaultCoin":250,"difficulty":2,"PlayerName":"Ann","spThird":7})"), d);
  EXPECT_EQ(d.DefaultCoin, 250);
  EXPECT_EQ(d.difficulty, game::Difficulty::Hard);
  EXPECT_EQ(d.PlayerName, "Ann");
  EXPECT_EQ(d.spThird, 7);
  EXPECT_EQ(d.spRunnerup, 300);
}

// Every member off its default, in field order: the authored asset's keys.
GameData EveryMemberSet() {
  GameData d;
  d.spChampion = 1, d.spRunnerup = 2, d.spThird = 3, d.mpChampion = 4, d.mpRunnerup = 5, d.mpThird = 6;
  d.gameType = game::GameType::Multiplayer, d.includeAI = true, d.PlayerUserId = "u-1", d.PlayerName = "Ann";
  // Nine billion does not fit in 32 bits, so a coin balance narrowed anywhere on the way would
  // show up in the round trips.
  d.DefaultCoin = 9000000000, d.championInRaceCount = 7, d.runnerupInRaceCount = 8, d.thirdInRaceCount = 9;
  d.totalCoinWon = 10, d.sceneIndex = 3, d.playerCount = 4, d.laps = 2, d.difficulty = game::Difficulty::Medium;
  d.playerPos = 5;
  return d;
}

TEST(CoreGameData, FieldListRoundTripsEveryMember) {
  const std::string golden =
      R"({"spChampion":1,"spRunnerup":2,"spThird":3,"mpChampion":4,"mpRunnerup":5,"mpThird":6,"gameType":1,)"
      R"("includeAI":true,"PlayerUserId":"u-1","PlayerName":"Ann","DefaultCoin":9000000000,)"
      R"("championInRaceCount":7,"runnerupInRaceCount":8,"thirdInRaceCount":9,"totalCoinWon":10,"sceneIndex":3,)"
      R"("playerCount":4,"laps":2,"difficulty":1,"playerPos":5,"raceType":0})";
  // Comparing text makes the order of the keys and the form of the numbers part of the check.
  EXPECT_EQ(engine::ToJson(EveryMemberSet()), golden);
  // Reading is checked by writing the result out again: if laps were skipped on reading, it would
  // come out as 0 and not 2.
  GameData back;
  engine::ReadFields(engine::Json::parse(golden), back);
  EXPECT_EQ(engine::ToJson(back), golden);
}

// The progress record is the career part of the same list, under its own key.
TEST(CoreGameData, ProgressFieldsRoundTripMemberByMember) {
  const GameData d = EveryMemberSet();
  engine::JsonWriter progress;
  game::ProgressFields(d, progress);
  const std::string golden =
      R"({"DefaultCoin":9000000000,"championInRaceCount":7,"runnerupInRaceCount":8,"thirdInRaceCount":9,)"
      R"("totalCoinWon":10})";
  EXPECT_EQ(progress.json().dump(), golden);
  GameData back;
  const engine::Json stored = engine::Json::parse(golden);
  engine::JsonMemberReader reader(stored);
  // The same function that wrote the members above now fills them from a reader, so names and
  // order cannot drift apart between the two directions.
  game::ProgressFields(back, reader);
  EXPECT_TRUE(reader.read().untaken.empty());
  EXPECT_EQ(back.DefaultCoin, d.DefaultCoin);
  EXPECT_EQ(back.championInRaceCount, d.championInRaceCount);
  EXPECT_EQ(back.runnerupInRaceCount, d.runnerupInRaceCount);
  EXPECT_EQ(back.thirdInRaceCount, d.thirdInRaceCount);
  EXPECT_EQ(back.totalCoinWon, d.totalCoinWon);
  EXPECT_EQ(back.PlayerName, "") << "only the progress members are read";
}

TEST(CoreGameData, AssetIsOneObjectPerWorld) {
  // Declared outside the first world so that its record stays alive. Otherwise the second world's
  // record could get the same address, and comparing the pointers would prove nothing.
  std::shared_ptr<GameData> first;
  {
    support::TestWorld w;
    first = game::GameDataAsset();
    EXPECT_EQ(first, game::GameDataAsset());
    EXPECT_TRUE(w.LogLines(engine::LogLevel::Error).empty());
    // The expected values come from the asset itself, so editing its numbers does not break the
    // test.
    const auto authored = engine::LoadJsonAsset(game::kGameDataAssetPath);
    EXPECT_EQ(first->DefaultCoin, authored.at("DefaultCoin").get<std::int64_t>());
    EXPECT_EQ(first->laps, authored.at("laps").get<int>());
    first->DefaultCoin = 123456;
  }
  support::TestWorld other;
  EXPECT_NE(game::GameDataAsset(), first);
  EXPECT_NE(game::GameDataAsset()->DefaultCoin, 123456);
}

TEST(CoreGameData, UnreadableAssetGivesDefaultsWithAnError) {
  // The cases are no file at all, text cut short and a member of the wrong type. The cast gives
  // the list one element type, which a bare nullptr beside string literals would not.
  for (const char* text : {static_cast<const char*>(nullptr), "{\"DefaultCoin\":5,", R"({"DefaultCoin":"many"})"}) {
    SCOPED_TRACE(text ? text : "(no file)");
    support::TempDir content;
    if (text) {
      std::filesystem::create_directories(content.path() / "core/assets");
      std::ofstream(content.path() / game::kGameDataAssetPath) << text;
    }
    engine::WorldConfig config;
    config.contentDir = content.path();
    support::TestWorld world(config);
    // The cut text did contain a 5, but nothing is kept from a document that does not parse.
    EXPECT_EQ(game::GameDataAsset()->DefaultCoin, 0);
    EXPECT_EQ(game::GameDataAsset()->spChampion, 500);
    // The asset was asked for twice and logged once, so a failed load is not tried again within
    // the same world.
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  }
}

TEST(CoreGameData, EnumNamesAndDifficultyParsing) {
  EXPECT_EQ(engine::Format("{0} {1} {2}", game::RcaeRewardTypes::RunnerUp, game::GameType::Multiplayer,
                           game::Difficulty::Medium),
            "RunnerUp Multiplayer Medium");
  // A value with no name prints as its number.
  EXPECT_EQ(game::Str(static_cast<game::Difficulty>(7)), "7");
  const struct {
    const char* text;
    std::optional<game::Difficulty> want;
  } cases[] = {{"Easy", game::Difficulty::Easy},
               {"medium", game::Difficulty::Medium},
               {"HARD", game::Difficulty::Hard},
               {"Hardest", std::nullopt},
               {"", std::nullopt}};
  // Case is ignored but the whole word must match: "Hardest" is not taken as Hard.
  for (const auto& c : cases) EXPECT_EQ(game::ParseDifficulty(c.text), c.want) << c.text;
}

}  // namespace
