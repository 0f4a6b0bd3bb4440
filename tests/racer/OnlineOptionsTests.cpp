/*
 * Passes online command lines to the option parser and checks the outcome without running a round.
 * A good line fills a nested set of online options, a single-player line leaves that set absent,
 * and a bad line gives no options but an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "racer/Options.h"

namespace {

using racertest::Parse;

TEST(RacerOnlineOptions, AWholeOnlineCommandLine) {
  const auto parsed = Parse({"--headless", "--online", "join", "--cloud", "127.0.0.1:40000", "--session", "Dunes",
                             "--password", "pw", "--players", "3", "--region", "EU", "--name", "Ria", "--laps", "1"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  // The online part is an optional inside the optional options, so both must be checked before the
  // reference is taken.
  ASSERT_TRUE(parsed.options->online);
  const auto& o = *parsed.options->online;
  EXPECT_EQ(o.role, racer::OnlineOptions::Role::Join);
  // The value of --cloud is split at the colon: the host stays text and 40000 becomes a number.
  EXPECT_EQ(o.cloudHost, "127.0.0.1");
  EXPECT_EQ(o.cloudPort, 40000);
  EXPECT_EQ(o.session, "Dunes");
  EXPECT_EQ(o.password, "pw");
  EXPECT_EQ(o.players, 3);
  // The region was given as "EU"; it is stored in lower case.
  EXPECT_EQ(o.region, "eu");
  EXPECT_EQ(o.name, "Ria");
  // Laps land in the general options, outside the online part, and are accepted from a joining
  // player.
  EXPECT_EQ(parsed.options->laps, 1);
}

TEST(RacerOnlineOptions, SinglePlayerRunsHaveNone) {
  const auto parsed = Parse({"--headless", "--laps", "2"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_FALSE(parsed.options->online);
}

// Fragments of the message are compared, so the wording around them may change without breaking
// the test.
TEST(RacerOnlineOptions, BadOnlineCommandLinesAreRefused) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;  // a part of the message
  };
  // Each line breaks one rule, so the message shows which check refused it. Ports 0 and 70000 lie
  // outside 1 to 65535, and 1 and 9 players lie one step outside the range of 2 to 8. A joining
  // player may not choose the map, and opponents, start and difficulty are refused for online
  // runs.
  const Case cases[] = {
      {{"--headless", "--online", "watch", "--cloud", "h:1", "--session", "s"}, "expected host or join"},
      {{"--headless", "--online", "host", "--cloud", "nowhere", "--session", "s"}, "expected HOST:PORT"},
      {{"--headless", "--online", "host", "--cloud", "h:0", "--session", "s"}, "expected HOST:PORT"},
      {{"--headless", "--online", "host", "--cloud", "h:70000", "--session", "s"}, "expected HOST:PORT"},
      {{"--headless", "--online", "host", "--session", "s"}, "needs --cloud"},
      {{"--headless", "--online", "host", "--cloud", "h:1"}, "needs --session"},
      {{"--online", "host", "--cloud", "h:1", "--session", "s"}, "needs --headless"},
      {{"--headless", "--online", "host", "--cloud", "h:1", "--session", "s", "--players", "9"}, "2 to 8"},
      {{"--headless", "--online", "host", "--cloud", "h:1", "--session", "s", "--players", "1"}, "2 to 8"},
      {{"--headless", "--cloud", "h:1"}, "needs --online"},
      {{"--headless", "--online"}, "needs a value"},
      {{"--headless", "--online", "host", "--cloud", "h:1", "--session", ""}, "expected a session name"},
      {{"--headless", "--online", "host", "--cloud", "h:1", "--session", "s", "--opponents", "3"},
       "--opponents does not apply"},
      {{"--headless", "--online", "host", "--cloud", "h:1", "--session", "s", "--start", "2"},
       "--start does not apply"},
      {{"--headless", "--online", "join", "--cloud", "h:1", "--session", "s", "--difficulty", "Hard"},
       "--difficulty does not apply"},
      {{"--headless", "--online", "join", "--cloud", "h:1", "--session", "s", "--map", "2"}, "--map is the host's"},
  };
  for (const Case& c : cases) {
    const auto parsed = racer::ParseOptions(c.args);
    EXPECT_FALSE(parsed.options) << c.error;
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

}  // namespace
