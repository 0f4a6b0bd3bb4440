/*
 * Tests the coin wallet and career record kept by the game manager. A coin change updates the
 * shared game data, stores the progress record and then runs the handlers. When the first manager
 * is created, it reads that record over the authored values; a later duplicate neither replaces
 * the instance nor reads anything. Stored text must therefore be in place before the manager is
 * made, and the restart test gives two worlds, one after the other, the same data directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "support/StoreFaults.h"
#include "support/TestWorld.h"

namespace {

using game::GameManager;
using game::GameType;
using game::RcaeRewardTypes;

class CoreWallet : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_shared<game::GameData>();
    data->DefaultCoin = 500;
    data->PlayerName = "Ann";
    gm = coretest::MakeGameManager(data);
    // Creating the manager may log, so the log is emptied and the tests can compare the exact
    // lines of their own calls.
    world->log().Clear();
  }

  // Declared first, so the world is built before the data and the manager reference and destroyed
  // after them.
  support::TestWorld world;
  std::shared_ptr<game::GameData> data;
  engine::Ref<GameManager> gm;
};

TEST_F(CoreWallet, FirstManagerIsTheInstanceAndSurvivesLoads) {
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_EQ(GameManager::Instance.Get(), gm);
  EXPECT_EQ(GameManager::Instance->gameData, data);
  EXPECT_EQ(gm->gameObject().sceneIndex(), -1);
}

TEST_F(CoreWallet, HandlersRunInOrderAndSeeTheNewBalance) {
  std::vector<std::string> seen;
  gm->OnCoinsChanged.Add(
      [&](std::int64_t c) { seen.push_back("a" + std::to_string(c) + "/" + std::to_string(gm->PlayerCoin())); });
  gm->OnCoinsChanged.Add([&](std::int64_t c) {
    seen.push_back("b" + std::to_string(c));
    const auto stored = engine::PlayerPrefs::GetString(GameManager::kProgressKey);  // kept before handlers run
    // The comma closes the number, so that 800 does not match a stored 8000. It relies on
    // DefaultCoin not being the last member of the record.
    EXPECT_NE(stored.find("\"DefaultCoin\":" + std::to_string(c) + ","), std::string::npos) << stored;
  });
  gm->AddCoin(300);
  // 800 - 1000 leaves -200: subtracting does not stop at zero, so a caller that must not overdraw
  // has to ask PlayerHasCoin first.
  gm->SubtractCoin(1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"a800/800", "b800", "a-200/-200", "b-200"}));
  EXPECT_EQ(data->DefaultCoin, -200);
}

TEST_F(CoreWallet, AddCoinLogsBothLinesEvenForZero) {
  int raised = 0;
  gm->OnCoinsChanged.Add([&](std::int64_t c) {
    EXPECT_EQ(c, 500);
    ++raised;
  });
  // Adding nothing still counts as a full change: the handler runs once with the same 500 and both
  // lines are logged.
  gm->AddCoin(0);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Current Coin:500, Adding coin:0", "Updated Coin:500"}));
}

TEST_F(CoreWallet, SubtractCoinLogsNothing) {
  gm->SubtractCoin(200);
  EXPECT_EQ(gm->PlayerCoin(), 300);
  EXPECT_TRUE(world.LogLines().empty());
}

TEST_F(CoreWallet, PlayerHasCoinAtTheBalanceButNotOneAbove) {
  const struct {
    std::int64_t coin;
    bool has;
  } cases[] = {{0, true}, {499, true}, {500, true}, {501, false}};
  for (const auto& c : cases) EXPECT_EQ(gm->PlayerHasCoin(c.coin), c.has) << c.coin;
}

TEST_F(CoreWallet, RaceEndedCreditsByModeAndPlace) {
  // Single player pays coins but leaves the career counters alone; multiplayer also counts the
  // place. The last row is a mode with no name: it pays 0 and counts nothing, yet still raises the
  // event and logs.
  const struct {
    GameType type;
    RcaeRewardTypes reward;
    std::int64_t amount;
    int champion, runnerup, third;
  } cases[] = {
      {GameType::SinglePlayer, RcaeRewardTypes::Champion, 500, 0, 0, 0},
      {GameType::SinglePlayer, RcaeRewardTypes::RunnerUp, 300, 0, 0, 0},
      {GameType::SinglePlayer, RcaeRewardTypes::Third, 100, 0, 0, 0},
      {GameType::Multiplayer, RcaeRewardTypes::Champion, 1500, 1, 0, 0},
      {GameType::Multiplayer, RcaeRewardTypes::RunnerUp, 1000, 0, 1, 0},
      {GameType::Multiplayer, RcaeRewardTypes::Third, 500, 0, 0, 1},
      {static_cast<GameType>(5), RcaeRewardTypes::Champion, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::Format("{0} {1}", c.type, c.reward));
    *data = game::GameData{};
    // The record was just reset in place, because the manager holds the same object. The name must
    // be set again, or the race result would be taken as another player's and ignored.
    data->PlayerName = "Ann";
    data->DefaultCoin = 10;
    world->log().Clear();
    int raised = 0;
    const auto token = gm->OnCoinsChanged.Add([&](std::int64_t) { ++raised; });
    gm->OnRaceEnded(c.type, "Ann", c.reward);
    // `raised` lives for one row only, so a handler left attached would write to a dead variable
    // in the next row.
    gm->OnCoinsChanged.Remove(token);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(data->DefaultCoin, 10 + c.amount);
    EXPECT_EQ(data->totalCoinWon, c.amount);
    EXPECT_EQ(data->championInRaceCount, c.champion);
    EXPECT_EQ(data->runnerupInRaceCount, c.runnerup);
    EXPECT_EQ(data->thirdInRaceCount, c.third);
    const auto lines = world.LogLines();
    // The two lines of AddCoin come first, then the two checked here. A multiplayer runner-up
    // starts at 10, gains 1000 and is logged with a total of 1010.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], engine::Format("🏆 Ann finished as {0} in {1}. Awarded {2} coins!", c.reward, c.type, c.amount));
    EXPECT_EQ(lines[3], engine::Format("💰 Total Coins: {0} | Champion: {1} | Runner-up: {2} | Third: {3}",
                                       10 + c.amount, c.champion, c.runnerup, c.third));
  }
}

TEST_F(CoreWallet, RaceEndedForAnotherPlayerDoesNothing) {
  int raised = 0;
  gm->OnCoinsChanged.Add([&](std::int64_t) { ++raised; });
  // The name differs from "Ann" only in case, so the match is exact.
  gm->OnRaceEnded(GameType::Multiplayer, "ann", RcaeRewardTypes::Champion);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(data->DefaultCoin, 500);
  EXPECT_EQ(data->championInRaceCount, 0);
  EXPECT_TRUE(world.LogLines().empty());
}

TEST(CoreWalletScenes, SecondManagerAfterALoadLeavesTheFirstUntouched) {
  auto data = std::make_shared<game::GameData>();
  auto list = std::make_shared<engine::BuildList>();
  list->push_back(
      {0, "First", [data] { engine::CreateGameObject("GM")->AddComponent<GameManager>()->gameData = data; }});
  // The second scene brings its own manager with 99 coins, so a replaced instance would show in
  // the balance as well as in the pointer.
  list->push_back({1, "Second", [] {
                     auto other = std::make_shared<game::GameData>();
                     other->DefaultCoin = 99;
                     engine::CreateGameObject("GM2")->AddComponent<GameManager>()->gameData = other;
                   }});
  support::TestWorld world(coretest::WithScenes(list));
  world->LoadSceneNow(0);
  auto first = GameManager::Instance.Get();
  first->AddCoin(40);
  int raised = 0;
  first->OnCoinsChanged.Add([&](std::int64_t) { ++raised; });

  // This only requests the load; the frames that follow carry it out, unlike LoadSceneNow above.
  engine::SceneManager::LoadScene(1);
  world.Frames(2);

  EXPECT_EQ(GameManager::Instance.Get(), first);
  EXPECT_TRUE(first);
  EXPECT_EQ(first->gameData, data);
  EXPECT_EQ(first->PlayerCoin(), 40);
  EXPECT_EQ(engine::FindObjectsOfType<GameManager>(true).size(), 1u);  // the duplicate's object is gone
  // The handler was added before the load and must still be attached, and only once.
  first->AddCoin(1);
  EXPECT_EQ(raised, 1);
}

// The balance and the career counters are the player's progress: they survive a restart.
TEST(CoreWalletProgress, BalanceAndCareerSurviveARestart) {
  // Outlives both worlds. The first one is destroyed at the end of its block, before the second
  // opens the same directory, as in a restart.
  support::TempDir device;
  {
    support::TestWorld world({}, device.path());
    auto data = std::make_shared<game::GameData>();
    data->DefaultCoin = 1000;
    data->PlayerName = "Ann";
    auto gm = coretest::MakeGameManager(data);
    gm->SubtractCoin(400);
    gm->OnRaceEnded(GameType::Multiplayer, "Ann", RcaeRewardTypes::Third);
  }
  support::TestWorld world({}, device.path());
  auto data = std::make_shared<game::GameData>();
  data->DefaultCoin = 1000;  // authored value: a first launch only
  data->totalCoinWon = 3;
  coretest::MakeGameManager(data);
  // 1000 - 400 + 500 for third place in multiplayer gives 1100.
  EXPECT_EQ(data->DefaultCoin, 1100);
  EXPECT_EQ(data->thirdInRaceCount, 1);
  // The stored 500 replaces the authored 3 and is not added to it.
  EXPECT_EQ(data->totalCoinWon, 500);
  EXPECT_EQ(
      engine::PlayerPrefs::GetString(GameManager::kProgressKey),
      R"({"DefaultCoin":1100,"championInRaceCount":0,"runnerupInRaceCount":0,"thirdInRaceCount":1,"totalCoinWon":500})");
}

TEST(CoreWalletProgress, FirstLaunchAndBadStoredTextKeepTheAuthoredValues) {
  // An empty stored text counts as nothing stored and gives no warning. "[1]" is valid JSON but
  // not an object, so it warns like the broken text.
  const struct {
    const char* stored;  // nullptr: nothing stored
    bool warns;
  } cases[] = {{nullptr, false}, {"", false}, {"{broken", true}, {R"({"DefaultCoin":"lots"})", true}, {"[1]", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    support::TestWorld world;
    if (c.stored) engine::PlayerPrefs::SetString(GameManager::kProgressKey, c.stored);
    auto data = std::make_shared<game::GameData>();
    data->DefaultCoin = 750;
    coretest::MakeGameManager(data);
    EXPECT_EQ(data->DefaultCoin, 750);
    EXPECT_EQ(world.LogLines(engine::LogLevel::Warning).size(), c.warns ? 1u : 0u);
  }
}

// One damaged member per row: it keeps its authored value, every other member is loaded,
// and the next coin change stores the loaded balance, not the authored one.
TEST(CoreWalletProgress, DamagedMemberKeepsItsAuthoredValueAndTheRestIsLoaded) {
  // Each value is one its member cannot hold: 3000000000 is too big for a 32-bit count, 1.5 is not
  // whole, and the twenty nines exceed 64 bits.
  const struct {
    const char* member;
    const char* value;
    std::int64_t authored;  // the value the member keeps
  } cases[] = {{"totalCoinWon", R"("x")", 1},
               {"totalCoinWon", "1e39", 1},
               {"championInRaceCount", "3000000000", 1},
               {"runnerupInRaceCount", "null", 1},
               {"thirdInRaceCount", "1.5", 1},
               {"DefaultCoin", R"("lots")", 1000},
               {"DefaultCoin", "99999999999999999999", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + "=" + c.value);
    support::TestWorld world;
    engine::Json stored = engine::Json::parse(
        R"({"DefaultCoin":5000,"championInRaceCount":4,"runnerupInRaceCount":5,"thirdInRaceCount":6,"totalCoinWon":7000})");
    const engine::Json kept = stored;
    std::string text = stored.dump();
    const std::string from = "\"" + std::string(c.member) + "\":" + kept[c.member].dump();
    // The damage is done in the text and not through Json, so the loader meets the literal exactly
    // as written. `"championInRaceCount":4` becomes `"championInRaceCount":3000000000`; the search
    // works because both sides come from the same compact dump.
    text.replace(text.find(from), from.size(), "\"" + std::string(c.member) + "\":" + c.value);
    engine::PlayerPrefs::SetString(GameManager::kProgressKey, text);

    auto data = std::make_shared<game::GameData>();
    // The authored values all differ from the stored ones, so each member shows which source it
    // came from.
    data->DefaultCoin = 1000;
    data->championInRaceCount = 1;
    data->runnerupInRaceCount = 1;
    data->thirdInRaceCount = 1;
    data->totalCoinWon = 1;
    auto gm = coretest::MakeGameManager(data);
    const auto value = [&](const std::string& member) -> std::int64_t {
      if (member == "DefaultCoin") return data->DefaultCoin;
      if (member == "championInRaceCount") return data->championInRaceCount;
      if (member == "runnerupInRaceCount") return data->runnerupInRaceCount;
      if (member == "thirdInRaceCount") return data->thirdInRaceCount;
      return data->totalCoinWon;
    };
    for (const auto& [member, v] : kept.items())
      EXPECT_EQ(value(member), member == c.member ? c.authored : v.get<std::int64_t>()) << member;
    const auto warnings = world.LogLines(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.member), std::string::npos) << warnings[0];

    gm->AddCoin(10);
    const auto saved = engine::Json::parse(engine::PlayerPrefs::GetString(GameManager::kProgressKey));
    // With a damaged DefaultCoin the result is 1000 + 10 = 1010, and in the other rows it is 5000
    // + 10 = 5010.
    EXPECT_EQ(saved["DefaultCoin"], value("DefaultCoin"));
  }
}

// A balance change the store refuses (another program's lock) is an error the run sees:
// the store's failure is kept, the balance stays in memory and handlers still run.
TEST(CoreWalletProgress, UnsavedBalanceIsAnErrorNotASilentLoss) {
  support::TestWorld world;
  auto data = std::make_shared<game::GameData>();
  data->DefaultCoin = 1300;
  auto gm = coretest::MakeGameManager(data);
  gm->AddCoin(0);  // stored once, so the store exists
  std::int64_t seen = 0;
  gm->OnCoinsChanged.Add([&](std::int64_t coins) { seen = coins; });
  // Taken only after the store exists and the manager has loaded. Declared after the world, it is
  // released before the world shuts down.
  support::StoreWriteLock lock(world.dataDir() / "prefs.sqlite");
  gm->AddCoin(300);
  EXPECT_EQ(data->DefaultCoin, 1600);
  EXPECT_EQ(seen, 1600);
  const auto errors = world.LogLines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Coin balance not saved: ")) << errors[0];
  // The store's own record of the failure names the key that was not written.
  EXPECT_NE(world->prefs().failure().find("PlayerProgress"), std::string::npos);
}

TEST(CoreWalletProgress, DuplicateDoesNotReloadProgress) {
  support::TestWorld world;
  auto data = std::make_shared<game::GameData>();
  auto gm = coretest::MakeGameManager(data);
  // Stores a balance of 5, so a reload would turn the 77 set below back into 5.
  gm->AddCoin(5);
  data->DefaultCoin = 77;  // an in-memory value a reload would overwrite
  // The duplicate gets the same data object, so any reload it did would show in `data`.
  coretest::MakeGameManager(data, "Late");
  world.Frames(1);
  EXPECT_EQ(data->DefaultCoin, 77);
  EXPECT_EQ(GameManager::Instance.Get(), gm);
}

}  // namespace
