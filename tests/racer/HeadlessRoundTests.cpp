/*
 * Runs command lines and whole races through the game's own entry points and checks what they
 * report. The option tests go from words to parsed options or an error, and the folder test asks
 * for a usable data directory. The round tests fill the round options by hand, run a headless
 * round into a string stream, and compare the returned report with the printed text. Coins and the
 * player's name live in the data folder, so rounds that share a temporary folder build on one
 * another, while a new folder starts a new player.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "racer/HeadlessRound.h"
#include "racer/Options.h"
#include "support/TestWorld.h"

namespace {

using racertest::Parse;

TEST(RacerOptions, GoodValuesAreTaken) {
  // A map may be given by name or by number: "DesertMap" becomes 5 here, and "2" is taken as it is
  // further down.
  const auto parsed = Parse({"--headless", "--data-dir", "/tmp/x", "--map", "DesertMap", "--laps", "3", "--opponents",
                             "9", "--start", "4", "--difficulty", "hard", "--seed", "42"});
  // The result holds an optional, so this has to stop the test before the reference below is taken
  // from it.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const auto& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.map, 5);
  EXPECT_EQ(o.laps, 3);
  EXPECT_EQ(o.opponents, 9);
  EXPECT_EQ(o.start, 4);
  EXPECT_EQ(o.difficulty, game::Difficulty::Hard);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(Parse({"--map", "2"}).options->map, 2);
  // Empty input is a valid command line; it leaves the start unset, which differs from any number
  // the user could give.
  EXPECT_FALSE(Parse({}).options->dataDir.empty()) << "a per-user folder by default";
  EXPECT_FALSE(Parse({}).options->start) << "the set-up panel's own start";
  for (const char* option : {"--map", "--laps", "--opponents", "--start", "--difficulty", "--seed"})
    EXPECT_NE(racer::Usage().find(option), std::string::npos) << option;
}

TEST(RacerOptions, BadValuesAreRefusedWithAMessage) {
  // Several entries sit just past a limit that the test above reaches: 3 laps pass and 4 fail, 9
  // opponents pass and 10 fail. "2x" shows that a number followed by other text is not cut down to
  // 2, and 99999999999 is beyond the 32-bit maximum of 4294967295. The lone "--laps" is an option
  // whose value is missing.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--map", "4"},
      {"--map", "Moon"},
      {"--laps", "0"},
      {"--laps", "4"},
      {"--laps", "2x"},
      {"--opponents", "10"},
      {"--opponents", "-1"},
      {"--difficulty", "Insane"},
      {"--seed", "-3"},
      {"--seed", "99999999999"},
      {"--laps"},
      {"--data-dir", ""},
      {"--fast"},
      {"--start", "0"},
      {"--start", "10"},
      {"--start", "first"},
  };
  for (const auto& args : cases) {
    const auto parsed = racer::ParseOptions(args);
    EXPECT_FALSE(parsed.options) << args[0];
    EXPECT_FALSE(parsed.error.empty()) << args[0];
  }
  // The message has to quote the refused value, so the user can see which word was wrong.
  EXPECT_NE(Parse({"--laps", "7"}).error.find("'7'"), std::string::npos);
}

// An empty string from PrepareDataDir means success; any other text is the reason for the refusal.
TEST(RacerOptions, DataFolderIsCreatedOrRefusedWithAReason) {
  support::TempDir dir;
  const auto file = dir.path() / "file";
  // The unnamed stream closes at the end of this statement, so the file exists in full before the
  // cases use it.
  std::ofstream(file) << "x";
  struct Case {
    std::filesystem::path path;
    bool usable;
  };
  // "new/nested" needs two levels created in one call. The last two fail because a regular file is
  // in the way, first as the folder itself and then as its parent.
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
TEST(RacerHeadlessRound, PlaysARoundAndComesBackToTheMenu) {
  // Both rounds must use this one folder; it is what carries the name and the coins from the first
  // to the second.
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
  // One row per car: the player and the single opponent.
  ASSERT_EQ(one.results.size(), 2u) << first.str();
  EXPECT_NE(first.str().find("Selected scene index:1"), std::string::npos) << "log lines are printed";
  EXPECT_NE(first.str().find("Coins: "), std::string::npos);
  // With two cars the player can only take one of two places, and both must pay at least 300, so
  // the check does not depend on who wins.
  EXPECT_GE(one.coinsAfter, one.coinsBefore + 300) << "the player finished first or second";
  // The singular forms are part of the check: one lap and one opponent must not be printed as
  // "laps" and "opponents".
  EXPECT_NE(first.str().find("race on map 1: 1 lap, 1 opponent,"), std::string::npos) << first.str();

  std::ostringstream second;
  const auto two = racer::RunHeadlessRound(options, second);
  ASSERT_EQ(two.exitCode, 0) << two.failure << "\n" << second.str();
  // The name was stored by the first round, so the second must not ask for it, yet still report
  // it.
  EXPECT_FALSE(two.nameEntered);
  EXPECT_EQ(two.playerName, "Player");
  EXPECT_EQ(two.coinsBefore, one.coinsAfter);
}

// The start position goes through the set-up panel's stepper, which keeps it within the
// opponents.
TEST(RacerHeadlessRound, StartsWhereTheSetUpPanelPutsTheCar) {
  struct Case {
    int opponents, start, shown;
    const char* note;  // a line the round prints, or empty
  };
  // The highest start offered equals the number of opponents, not the number of cars. Two
  // opponents make three cars, but a wish for 7 becomes 2, while 3 of 3 is kept without a notice.
  const Case cases[] = {
      {5, 3, 3, ""},
      {3, 3, 3, ""},
      {2, 7, 2, "racer: start 7 is not offered with 2 opponents; starting 2"},
      {1, 9, 1, "racer: start 9 is not offered with 1 opponent; starting 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.opponents) + " opponents, --start " + std::to_string(c.start));
    support::TempDir dir;
    racer::RoundOptions options;
    options.dataDir = dir.path();
    options.map = 2;
    options.laps = 2;
    options.opponents = c.opponents;
    options.start = c.start;
    std::ostringstream out;
    const auto round = racer::RunHeadlessRound(options, out);
    ASSERT_EQ(round.exitCode, 0) << round.failure << "\n" << out.str();
    // The line must show the start in use rather than the one asked for. The closing line break
    // makes the number match whole, so "start 2" cannot pass for "start 20". "Easy" is the
    // difficulty when none is set.
    EXPECT_NE(out.str().find("race on map 2: 2 laps, " + std::to_string(c.opponents) +
                             (c.opponents == 1 ? " opponent" : " opponents") + ", Easy, start " +
                             std::to_string(c.shown) + "\n"),
              std::string::npos)
        << out.str();
    if (*c.note) {
      EXPECT_NE(out.str().find(c.note), std::string::npos) << out.str();
    } else {
      EXPECT_EQ(out.str().find("is not offered"), std::string::npos) << out.str();
    }
    EXPECT_EQ(static_cast<int>(round.results.size()), c.opponents + 1);
  }
}

// The player's car keeps its own pace whatever the opponents' difficulty, so harder
// opponents make a race harder to win: over a few seeds and maps, Easy gives more wins and
// a better average place than Hard.
TEST(RacerHeadlessRound, EasyIsEasierToWinThanHard) {
  struct Tally {
    int rounds = 0, wins = 0, places = 0;
  };
  // Two maps with four seeds give eight rounds for a difficulty. The rounds share one folder, so
  // coins carry over within a sweep but not from Easy to Hard.
  const auto sweep = [](game::Difficulty difficulty) {
    Tally tally;
    support::TempDir dir;
    for (int map : {1, 2})
      for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        racer::RoundOptions options;
        options.dataDir = dir.path();
        options.map = map;
        options.laps = 3;
        options.opponents = 9;
        options.difficulty = difficulty;
        options.seed = seed;
        std::ostringstream out;
        const auto round = racer::RunHeadlessRound(options, out);
        EXPECT_EQ(round.exitCode, 0) << round.failure << "\n" << out.str();
        // The player's row is found by name, and its place is text that std::stoi turns into a
        // number. Places 1 and 4 would add one win and 5 to the sum, so a lower sum is better.
        for (const auto& row : round.results)
          if (row.name == round.playerName) {
            const int place = std::stoi(row.position);
            ++tally.rounds;
            tally.wins += place == 1 ? 1 : 0;
            tally.places += place;
          }
      }
    return tally;
  };
  const Tally easy = sweep(game::Difficulty::Easy);
  const Tally hard = sweep(game::Difficulty::Hard);
  // The sums compare fairly only over equally many rounds. A round without the player's row would
  // add no place and make that difficulty look better than it was.
  ASSERT_EQ(easy.rounds, 8);
  ASSERT_EQ(hard.rounds, 8);
  EXPECT_GT(easy.wins, hard.wins);
  EXPECT_LT(easy.places, hard.places) << "summed places over the same rounds";
}

}  // namespace
