/*
 * Drives TrackAndSceneManager's scene loading and watches the main menu's loading panel and bar.
 * The fixture records each bar change, so tests can check the whole course of a load and not just
 * its end. Single player loads follow the real load's progress, while multiplayer ones either fill
 * the bar over time or wait on a session runner that reports when it is done. The remaining tests
 * cover the map names, the AI flag, a second loader and an index outside the build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menus/MainMenuUI.h"
#include "menus/MenuSessions.h"
#include "menus/TrackAndSceneManager.h"

namespace {

using game::MapSceneIndex;

// A menu controller with the loading panel and bar, and the loader with its map list.
class MenusSceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    menustest::MakeManagers();
    engine::BuildScope build;
    menu_ = engine::CreateGameObject("MainMenu")->AddComponent<game::MainMenuUI>();
    menu_->gameData = menustest::Data();
    menu_->MainPanel = engine::CreateGameObject("MainPanel");
    menu_->LoadingPanel = engine::CreateGameObject("LoadingPanel");
    // Closed at first, so a test that finds it open knows that LoadScene opened it.
    menu_->LoadingPanel->SetActive(false);
    menu_->mapNameField = ui::MakeText("MapName", &menu_->LoadingPanel->transform(), {}, "");
    // The bar must be able to pass 1, because the networked load test expects it to reach about 3.
    menu_->loadingSlider = ui::MakeSlider("Bar", &menu_->LoadingPanel->transform(), {}, 0, 10, 5);
    menu_->loadingSlider->onValueChanged.Add([this](float v) { bar_.push_back(v); });
    loader_ = engine::CreateGameObject("Loader")->AddComponent<game::TrackAndSceneManager>();
    loader_->gameData = menustest::Data();
    // Only scenes 1 and 5 have a row. Scene 3 is left without one for the test of a map with no
    // name.
    loader_->scenes = {{MapSceneIndex::CityMap, "Metro"}, {MapSceneIndex::DesertMap, "Desert"}};
    menu_->trackAndScene = loader_;
    engine::PlayerPrefs::SetString("PlayerName", "Ada");
  }

  int Active() const { return engine::SceneManager::GetActiveScene().buildIndex; }

  // Built before SetUp runs, so the managers and objects made there already have a world with its
  // scene list.
  support::TestWorld world_{menustest::WithScenes(menustest::Scenes())};
  engine::Ref<game::MainMenuUI> menu_;
  engine::Ref<game::TrackAndSceneManager> loader_;
  std::vector<float> bar_;
};

TEST_F(MenusSceneLoading, SinglePlayerLoadsTheMapBehindItsLoadingPanel) {
  world_.Frames(1);
  loader_->LoadScene(5, true);
  EXPECT_TRUE(menu_->LoadingPanel->activeSelf());
  EXPECT_FALSE(menu_->MainPanel->activeSelf());
  EXPECT_EQ(menu_->mapNameField->text, "Desert");
  ASSERT_TRUE(world_.Until([&] { return Active() == 5; }, 10));
  // The bar follows the load's progress and is left at its last value.
  const std::vector<float> expected{0.0f, 0.3f, 0.6f, 0.9f};
  ASSERT_EQ(bar_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(bar_[i], expected[i]) << i;
}

TEST_F(MenusSceneLoading, MapWithoutARowOpensNoPanelButStillLoads) {
  world_.Frames(1);
  loader_->LoadScene(3, true);
  // With no row for scene 3 the menu stays as it was, yet the load must still finish.
  EXPECT_FALSE(menu_->LoadingPanel->activeSelf());
  EXPECT_TRUE(menu_->MainPanel->activeSelf());
  EXPECT_TRUE(world_.Until([&] { return Active() == 3; }, 10));
}

TEST_F(MenusSceneLoading, TheLastMatchingRowNamesThePanel) {
  // Scene 1 now has two rows, and the later one must win over "Metro".
  loader_->scenes.push_back({MapSceneIndex::CityMap, "Metro at night"});
  loader_->LoadScene(1, false);
  EXPECT_EQ(menu_->mapNameField->text, "Metro at night");
  EXPECT_TRUE(world_.Until([&] { return Active() == 1; }, 10)) << "the branch follows the game type alone";
}

TEST_F(MenusSceneLoading, StartClearsTheAiFlagAndTheToggleSetsIt) {
  // Set before the first frame, because the loader's start during that frame is what clears it.
  menustest::Data()->includeAI = true;
  world_.Frames(1);
  EXPECT_FALSE(menustest::Data()->includeAI);
  loader_->UpdateAiMode(true);
  EXPECT_TRUE(menustest::Data()->includeAI);
}

TEST_F(MenusSceneLoading, SecondLoaderDestroysItself) {
  engine::Ref<game::TrackAndSceneManager> second;
  {
    engine::BuildScope build;
    second = engine::CreateGameObject("Loader2")->AddComponent<game::TrackAndSceneManager>();
    second->gameData = menustest::Data();
  }
  world_.Frames(1);
  // The reference reads as empty once its component is destroyed, and the first loader must still
  // be the instance.
  EXPECT_FALSE(second);
  EXPECT_EQ(game::TrackAndSceneManager::Instance.Get(), loader_);
}

TEST_F(MenusSceneLoading, ProgressOnlyLoadFillsTheBarInAboutASecondAndLoadsNothing) {
  world_.Frames(1);
  menustest::Data()->gameType = game::GameType::Multiplayer;
  const int before = Active();
  loader_->LoadScene(5, false);
  world_.Seconds(2);
  EXPECT_EQ(Active(), before);
  // The first value is one fixed step, so the fill takes about sixty steps, plus the closing value
  // of exactly 1.
  ASSERT_GE(bar_.size(), 61u);
  ASSERT_LE(bar_.size(), 63u);
  EXPECT_FLOAT_EQ(bar_.front(), engine::Time::fixedDeltaTime());
  // Up to the first value that reaches 1, then exactly 1.
  EXPECT_EQ(bar_.back(), 1.0f);
  EXPECT_GE(bar_[bar_.size() - 2], 1.0f);
  EXPECT_LT(bar_[bar_.size() - 3], 1.0f);
  // Stops before the last value, since the closing 1 can be lower than the step that passed it.
  for (size_t i = 1; i + 1 < bar_.size(); ++i) EXPECT_GT(bar_[i], bar_[i - 1]);
}

TEST_F(MenusSceneLoading, ProgressOnlyBarStandsStillWithTimeStopped) {
  world_.Frames(1);
  menustest::Data()->gameType = game::GameType::Multiplayer;
  engine::Time::SetTimeScale(0);
  world_.Frames(1);
  loader_->LoadScene(5, false);
  world_.Seconds(2);
  EXPECT_EQ(menu_->loadingSlider->value(), 0.0f);
  // An empty record is read as 1 and fails, so the bar must have been set at least once and not
  // have ended full.
  EXPECT_NE(bar_.empty() ? 1.0f : bar_.back(), 1.0f);
}

// A session runner whose load takes three seconds.
class SlowSessions : public engine::Component, public game::MenuSessions {
 public:
  std::vector<int> loads;
  bool HasMenuRunner() const override { return true; }
  bool GetConnected() const override { return true; }
  void GetRegionList() override {}
  const std::optional<std::string>& sessionJoinName() const override { return name_; }
  void SetSessionJoinName(std::string) override {}
  void SetSessionJoinPassword(std::string) override {}
  bool HostGame(const game::SessionParams&) override { return false; }
  void JoinPublicSession() override {}
  void JoinPrivateSession() override {}
  std::function<bool()> LoadNetworkedScene(int sceneIndex) override {
    loads.push_back(sceneIndex);
    // The due time is captured by value, so the returned function can be polled after this call
    // has ended. It answers true once three seconds of engine time have passed.
    const float due = engine::Time::time() + 3;
    return [due] { return engine::Time::time() >= due; };
  }

 private:
  std::optional<std::string> name_;
};

TEST_F(MenusSceneLoading, RealNetworkedLoadCountsSecondsUntilDone) {
  engine::Ref<SlowSessions> sessions;
  {
    engine::BuildScope build;
    sessions = engine::CreateGameObject("Sessions")->AddComponent<SlowSessions>();
  }
  // Set by hand, since SlowSessions does not register itself as the instance.
  game::MenuSessions::Instance.Set(sessions);
  world_.Frames(1);
  menustest::Data()->gameType = game::GameType::Multiplayer;
  loader_->LoadScene(2, true);
  // One second longer than the load takes, so the bar has counted up to about 3 and then been put
  // to 1.
  world_.Seconds(4);
  EXPECT_EQ(sessions->loads, std::vector<int>{2});
  ASSERT_FALSE(bar_.empty());
  EXPECT_EQ(bar_.back(), 1.0f);
  const float peak = *std::max_element(bar_.begin(), bar_.end());
  EXPECT_NEAR(peak, 3.0f, 0.05f);
}

}  // namespace

namespace {

// Both game types must refuse index 9 before touching the menu or the bar. Each attempt logs one
// error, which makes two identical lines in total.
TEST_F(MenusSceneLoading, AnIndexOutsideTheBuildLoadsNothingAndKeepsTheMenu) {
  world_.Frames(1);
  for (auto type : {game::GameType::SinglePlayer, game::GameType::Multiplayer}) {
    menustest::Data()->gameType = type;
    loader_->LoadScene(9, true);
    world_.Frames(5);
    EXPECT_TRUE(menu_->MainPanel->activeSelf());
    EXPECT_TRUE(bar_.empty());
  }
  EXPECT_EQ(world_.LogLines(engine::LogLevel::Error),
            (std::vector<std::string>(2, "Scene index 9 is not in the build")));
}

}  // namespace
