/*
 * Pins the JSON form of SessionParams: names and order of members when written, defaults for
 * absent members and refusal of damaged ones when read.
 */
#include <gtest/gtest.h>

#include "menus/SessionParams.h"

namespace {

TEST(SessionParamsJson, WritesTheGoldenTextAndReadsItBack) {
  const game::SessionParams params{3, 5, 2, true};
  const std::string text = engine::ToJson(params);
  EXPECT_EQ(text, R"({"sceneIndex":3,"maxPlayer":5,"laps":2,"hasAi":true})");
  const auto back = engine::FromJson<game::SessionParams>(text);
  ASSERT_TRUE(back.value);
  EXPECT_EQ(*back.value, params);
  EXPECT_EQ(engine::ToJson(*back.value), text);
}

TEST(SessionParamsJson, MissingMembersKeepDefaultsDamagedOnesMakeItMalformed) {
  const auto partial = engine::FromJson<game::SessionParams>(R"({"laps":3})");
  ASSERT_TRUE(partial.value);
  EXPECT_EQ(*partial.value, (game::SessionParams{0, 0, 3, false}));
  // Each text fails for its own reason: a string for a number, 4294967296 (one past the 32-bit
  // range), a number for a bool, an array for the object.
  for (const char* text : {R"({"laps":"3"})", R"({"maxPlayer":4294967296})", R"({"hasAi":1})", "[1]"}) {
    const auto read = engine::FromJson<game::SessionParams>(text);
    EXPECT_FALSE(read.ok()) << text;
    EXPECT_FALSE(read.value) << text;
  }
}

}  // namespace
