/*
 * Exercises the rule functions on plain values, without a connection or a session: state runs,
 * call arguments, call keys and start arguments. Most tests walk a table of named cases, giving
 * each a fresh value, so that one case cannot affect the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/MessageRules.h"

namespace {

namespace rules = net::rules;
using net::StateCheck;

// Two plain words, a string of up to two code points (length word first), a plain word.
std::vector<StateCheck> Layout() { return {{StateCheck::Kind::String, 2, 2, 0, 0, {}, {}}}; }
// Matches the layout above: word 2 is the length 1, word 3 the letter, word 4 the unused place,
// which is zero. Words 0, 1 and 5 are plain and may take any value.
const std::vector<std::uint32_t> kWords = {10, 11, 1, 'a', 0, 15};

TEST(NetMessageRules, StateRunsApplyWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::vector<net::proto::WordRun> runs;
    bool applied;
  };
  // Two refused cases begin with a valid run, so they fail if runs are written before all are
  // checked. The overrun needs words 5 and 6 of six words. Length 3 exceeds the limit of 2, 0xD800
  // is no valid code point, and with length 1 word 4 has to stay zero.
  const Case cases[] = {
      {"plain words", {{0, {20, 21}}, {5, {25}}}, true},
      {"a string kept well formed", {{2, {2, 'b', 'c'}}}, true},
      {"a run past the end", {{0, {20}}, {5, {25, 26}}}, false},
      {"a string longer than it may be", {{0, {20}}, {2, {3}}}, false},
      {"a string with a surrogate", {{3, {0xD800}}}, false},
      {"a string with words after its end", {{4, {'z'}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto words = kWords;
    EXPECT_EQ(rules::ApplyRuns(words, c.runs, Layout()), c.applied);
    // A refused case expects the original words, an accepted one the original with each run laid
    // over it at its offset.
    auto expected = kWords;
    if (c.applied)
      for (const auto& run : c.runs) std::copy(run.words.begin(), run.words.end(), expected.begin() + run.offset);
    EXPECT_EQ(words, expected);  // a refused change leaves nothing of itself behind
  }
}

TEST(NetMessageRules, CallArgumentsMatchTheirLayoutAndTheirSender) {
  const std::vector<StateCheck> checks = {{StateCheck::Kind::Caller, 0, 0, 0, 0, {}, {}},
                                          {StateCheck::Kind::String, 1, 1, 0, 0, {}, {}}};
  struct Case {
    const char* what;
    std::vector<std::uint32_t> payload;
    rules::CallArguments verdict;
  };
  // Word 0 must name the sender, player 3, and words 1 and 2 hold a string of at most one code
  // point. The second case is otherwise well formed, so a false name gets its own verdict. The
  // last claims length 2 where 1 is the most.
  const Case cases[] = {
      {"well formed, from its sender", {3, 1, 'x'}, rules::CallArguments::Valid},
      {"naming another player", {4, 1, 'x'}, rules::CallArguments::NamesAnotherPlayer},
      {"a word short", {3, 1}, rules::CallArguments::Malformed},
      {"a broken string", {3, 2, 'x'}, rules::CallArguments::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rules::CheckCallArguments(c.payload, 3, checks, 3), c.verdict);
  }
}

TEST(NetMessageRules, CallKeysCountFromOne) {
  const std::vector<int> calls = {7, 8};
  // Key 0 names no call, and neither does 3, one past the two there are; both give null instead of
  // an element.
  EXPECT_EQ(rules::CallOfKey(calls, 0), nullptr);
  EXPECT_EQ(*rules::CallOfKey(calls, 1), 7);
  EXPECT_EQ(*rules::CallOfKey(calls, 2), 8);
  EXPECT_EQ(rules::CallOfKey(calls, 3), nullptr);
}

TEST(NetMessageRules, StartArgumentsWithinTheSessionLimits) {
  // One byte over the limit. It is passed to each change as an argument because the lambdas are
  // stored as plain function pointers and so cannot capture it.
  const std::string tooLong(net::limits::kMaxNameBytes + 1, 'n');
  struct Case {
    const char* what;
    void (*change)(net::proto::StartSession&, const std::string&);
    bool valid;
  };
  // Each case alters one field of a default message, which the first case shows to be valid, so a
  // refusal comes from that field. An unset name is accepted but an empty one is not.
  const Case cases[] = {
      {"defaults", [](net::proto::StartSession&, const std::string&) {}, true},
      {"a named session", [](net::proto::StartSession& m, const std::string&) { m.name = "race"; }, true},
      {"an empty name", [](net::proto::StartSession& m, const std::string&) { m.name = ""; }, false},
      {"a long name", [](net::proto::StartSession& m, const std::string& s) { m.name = s; }, false},
      {"a long lobby", [](net::proto::StartSession& m, const std::string& s) { m.lobby = s; }, false},
      {"a long app version", [](net::proto::StartSession& m, const std::string& s) { m.appVersion = s; }, false},
      {"too many players", [](net::proto::StartSession& m, const std::string&) { m.maxPlayers = 65; }, false},
      {"negative players", [](net::proto::StartSession& m, const std::string&) { m.maxPlayers = -1; }, false},
      {"a property without a key",
       [](net::proto::StartSession& m, const std::string&) { m.properties.Set("", net::SessionProperty(1)); }, false},
      {"an unknown open flag", [](net::proto::StartSession& m, const std::string&) { m.open = 3; }, false},
      {"an unknown match mode", [](net::proto::StartSession& m, const std::string&) { m.matchMode = 3; }, false},
      {"a long credential",
       [](net::proto::StartSession& m, const std::string&) { m.credential = std::string(257, 'c'); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net::proto::StartSession m;
    c.change(m, tooLong);
    EXPECT_EQ(rules::ValidStartArguments(m), c.valid);
  }
}

}  // namespace
