#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Json.h"
#include "menus/SessionParams.h"
#include "multiplayer/LobbyManagement.h"
#include "multiplayer/NetworkManager.h"

namespace {

using game::SessionParams;

// The text that travels as "gamedata": peers of every build read exactly this shape.
TEST(SessionParamsText, GoldenForms) {
  EXPECT_EQ(engine::ToJson(SessionParams{5, 4, 2, true}),
            R"({"sceneIndex":5,"maxPlayer":4,"laps":2,"hasAi":{"_value":1}})");
  EXPECT_EQ(engine::ToJson(SessionParams{1, 8, 3, false}),
            R"({"sceneIndex":1,"maxPlayer":8,"laps":3,"hasAi":{"_value":0}})");
}

TEST(SessionParamsText, ReadsWhatItWritesAndOlderPlainFlags) {
  for (const SessionParams p : {SessionParams{2, 3, 1, true}, SessionParams{3, 6, 2, false}}) {
    const auto read = engine::FromJson<SessionParams>(engine::ToJson(p));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(*read.value, p);
  }
  const auto plain = engine::FromJson<SessionParams>(R"({"sceneIndex":2,"maxPlayer":3,"laps":1,"hasAi":true})");
  ASSERT_TRUE(plain.ok()) << plain.error;
  EXPECT_TRUE(plain.value->hasAi);
}

TEST(SessionParamsText, DamagedTextIsAnErrorNotAValue) {
  for (const char* text : {R"({"sceneIndex":"x"})", R"({"hasAi":{"_value":"1"}})", R"({"hasAi":7})", "[1,2]",
                           R"({"laps":99999999999})", "{"}) {
    const auto read = engine::FromJson<SessionParams>(text);
    EXPECT_FALSE(read.ok()) << text;
  }
}

TEST(SessionParamsClamp, KeepsWhatARaceCanHold) {
  struct Case {
    SessionParams in;
    int slots;
    SessionParams out;
  };
  const std::vector<Case> cases = {
      {{1, 4, 2, true}, 8, {1, 4, 2, true}},     // already fine
      {{5, 0, 0, false}, 8, {5, 2, 1, false}},   // too few players and laps
      {{2, 64, 9, false}, 8, {2, 8, 3, false}},  // too many
      {{3, 8, 3, true}, 6, {3, 6, 3, true}},     // a smaller grid
      {{4, 4, 2, false}, 8, {1, 4, 2, false}},   // the main menu is no map
      {{-7, -1, -1, true}, 8, {1, 2, 1, true}},  // nonsense
      {{2, 5, 2, false}, 1, {2, 2, 2, false}},   // never below two players
  };
  for (const Case& c : cases) EXPECT_EQ(game::Clamped(c.in, c.slots), c.out) << engine::ToJson(c.in);
}

// Base64 of SHA-256 over the UTF-8 bytes, 44 characters; never the password itself.
TEST(SessionPasswordHash, IsTheDigestInBase64) {
  EXPECT_EQ(game::NetworkManager::CalculatePasswordHash("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(game::NetworkManager::CalculatePasswordHash(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  const std::string umlaut = game::NetworkManager::CalculatePasswordHash("p\xC3\xA4ss");
  EXPECT_EQ(umlaut.size(), 44u);
  EXPECT_EQ(umlaut.back(), '=');
  EXPECT_NE(umlaut, game::NetworkManager::CalculatePasswordHash("pass"));
}

// Two players asking for one name get distinct keys, each within 16 code points.
TEST(SessionRosterKey, NameHeldByAnotherGetsAShortSuffix) {
  using Name = game::LobbyManagement::Name;
  using game::PlayerInSession;
  const std::vector<std::pair<Name, PlayerInSession>> roster = {
      {Name("Alice"), {1, true}},
      {Name("Alice#2"), {2, true}},
      {Name("ABCDEFGHIJKLMNOP"), {3, true}},
      {Name("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
            "\xC3\xA9\xC3\xA9\xC3\xA9"),
       {4, true}},
  };
  struct Case {
    const char* wanted;
    std::int32_t id;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"Bob", 5, "Bob"},                            // free
      {"Alice", 1, "Alice"},                        // their own
      {"Alice", 5, "Alice#3"},                      // held twice already
      {"ABCDEFGHIJKLMNOP", 5, "ABCDEFGHIJKLMN#2"},  // cut to make room
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9\xC3\xA9\xC3\xA9",
       5,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9#2"},
      {"", 6, "Player 6"},  // no name at all
  };
  for (const Case& c : cases) {
    const Name key = game::LobbyManagement::FreeKey(roster, Name(c.wanted), c.id);
    EXPECT_EQ(key.Value(), c.key) << c.wanted;
    EXPECT_LE(key.Length(), 16);
  }
}

}  // namespace
