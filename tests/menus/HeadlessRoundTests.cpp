/*
 * Covers the game's command-line options, the preparation of its data folder and a complete round
 * run without a window. Parsing yields either a set of options or an error text, and the tests
 * check both sides. The last test runs two rounds over one temporary folder, so the second can
 * prove that the first stored the player's name and coins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "racer/HeadlessRound.h"
#include "racer/Options.h"
#include "support/TestWorld.h"

namespace {

// The vector copies the views, not their text; that is enough here because the callers pass string
// literals.
racer::ParsedOptions Parse(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> v(args);
  return racer::ParseOptions(v);
}

TEST(MenusRacerOptions, GoodValuesAreTaken) {
  const auto parsed = Parse({"--headless", "--data-dir", "/tmp/x", "--map", "DesertMap", "--laps", "3",
                             "--opponents", "9", "--difficulty", "hard", "--seed", "42"});
  // Asserted, not merely expected, because the next line dereferences the optional.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const auto& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  // A map can be given by name or number: DesertMap resolves to 5, and a plain 2 is taken as it is
  // below.
  EXPECT_EQ(o.map, 5);
  EXPECT_EQ(o.laps, 3);
  EXPECT_EQ(o.opponents, 9);
  EXPECT_EQ(o.difficulty, game::Difficulty::Hard);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(Parse({"--map", "2"}).options->map, 2);
  EXPECT_FALSE(Parse({}).options->dataDir.empty()) << "a per-user folder by default";
}

TEST(MenusRacerOptions, BadValuesAreRefusedWithAMessage) {
  // Several entries sit just past a limit: 0 and 4 laps where 3 is accepted, 10 opponents where 9
  // is. Others test malformed input, such as trailing letters in 2x, a missing or empty value, an
  // unknown name or flag, and a seed too large for 32 bits.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--map", "4"},          {"--map", "Moon"},       {"--laps", "0"},        {"--laps", "4"},
      {"--laps", "2x"},        {"--opponents", "10"},   {"--opponents", "-1"},  {"--difficulty", "Insane"},
      {"--seed", "-3"},        {"--seed", "99999999999"}, {"--laps"},           {"--data-dir", ""},
      {"--fast"},
  };
  for (const auto& args : cases) {
    const auto parsed = racer::ParseOptions(args);
    EXPECT_FALSE(parsed.options) << args[0];
    EXPECT_FALSE(parsed.error.empty()) << args[0];
  }
  EXPECT_NE(Parse({"--laps", "7"}).error.find("'7'"), std::string::npos);
}

TEST(MenusRacerOptions, DataFolderIsCreatedOrRefusedWithAReason) {
  support::TempDir dir;
  const auto file = dir.path() / "file";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // cases run.
  std::ofstream(file) << "x";
  struct Case {
    std::filesystem::path path;
    bool usable;
  };
  // Missing parent folders are created, but a regular file can be neither the data folder nor a
  // parent of it.
  const Case cases[] = {
      {dir.path(), true}, {dir.path() / "new" / "nested", true}, {file, false}, {file / "below", false}};
  for (const Case& c : cases) {
    const std::string error = racer::PrepareDataDir(c.path);
    EXPECT_EQ(error.empty(), c.usable) << c.path << ": " << error;
    if (c.usable) {
      EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.path;
    } else {
      EXPECT_NE(error.find(c.path.string()), std::string::npos) << "names the folder";
    }
  }
}

// The whole round twice on one data folder: the second launch finds the stored name and
// balance.
TEST(MenusHeadlessRound, PlaysARoundAndComesBackToTheMenu) {
  support::TempDir dir;
  racer::RoundOptions options;
  options.headless = true;
  options.dataDir = dir.path();
  options.map = 1;
  options.laps = 1;
  options.opponents = 1;
  options.seed = 7;

  std::ostringstream first;
  const auto one = racer::RunHeadlessRound(options, first);
  ASSERT_EQ(one.exitCode, 0) << one.failure << "\n" << first.str();
  EXPECT_TRUE(one.nameEntered);
  EXPECT_EQ(one.playerName, "Player");
  EXPECT_EQ(one.map, 1);
  // One opponent plus the player gives two results.
  ASSERT_EQ(one.results.size(), 2u) << first.str();
  EXPECT_NE(first.str().find("Selected scene index:1"), std::string::npos) << "log lines are printed";
  EXPECT_NE(first.str().find("Coins: "), std::string::npos);
  EXPECT_GE(one.coinsAfter, one.coinsBefore + 300) << "the player finished first or second";

  std::ostringstream second;
  const auto two = racer::RunHeadlessRound(options, second);
  ASSERT_EQ(two.exitCode, 0) << two.failure << "\n" << second.str();
  EXPECT_FALSE(two.nameEntered);
  EXPECT_EQ(two.playerName, "Player");
  // The second run must start with exactly the coins the first ended with, so nothing is lost or
  // granted again between launches.
  EXPECT_EQ(two.coinsBefore, one.coinsAfter);
}

}  // namespace
