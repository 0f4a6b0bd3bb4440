/*
 * Builds the single-player set-up panel by hand, without the menu scene, and checks how its
 * steppers and map cards write the shared game data record. SetUp only wires the objects; the
 * start values appear after one frame, so a test can change the record in between. Later tests
 * overwrite the record with marker values and look for which of them a press replaces. The last
 * two tests need no set-up panel: one checks the ordinal suffixes, the other the panel switches of
 * the mode screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menus/MapDataUIController.h"
#include "menus/ModeUIController.h"
#include "menus/SinglePlayerLevelController.h"

namespace {

using game::SinglePlayerLevelController;

// The set-up panel with two map cards (City, then Desert), shown at once.
class MenusLevelSetUp : public ::testing::Test {
 protected:
  // Runs no frame, so the panel's start is still pending when it returns. The looping tests call
  // it again by hand, which rebuilds everything and points the members at the new objects.
  void SetUp() override {
    menustest::MakeManagers();
    engine::BuildScope build;
    modePanel_ = engine::CreateGameObject("ModePanel");
    auto panel = engine::CreateGameObject("LevelSelect");
    auto& t = panel->transform();
    level_ = panel->AddComponent<SinglePlayerLevelController>();
    level_->modeUIPanel = modePanel_;
    mapName_ = ui::MakeText("MapName", &t, {}, "");
    // The order matters: the start selects the first card, so scene 1 and the name Metro are the
    // defaults the tests expect. Both cards write to the same name label.
    for (auto [scene, name] :
         {std::pair{game::MapSceneIndex::CityMap, "Metro"}, std::pair{game::MapSceneIndex::DesertMap, "Desert"}}) {
      auto button = ui::MakeButton(name, &t, {});
      auto card = button->gameObject().AddComponent<game::MapDataUIController>();
      card->mapScene = scene;
      card->mapButton = button;
      card->mapName = name;
      card->mapNameText = mapName_;
      level_->mapsUIControllers.push_back(card);
    }
    auto button = [&](const char* name) { return ui::MakeButton(name, &t, {}); };
    auto label = [&](const char* name) { return ui::MakeText(name, &t, {}, ""); };
    level_->backButton = button("Back");
    level_->playButton = button("Play");
    level_->lapDecreaseButton = button("Lap-");
    level_->lapIncreaseButton = button("Lap+");
    level_->lapCountText = label("Laps");
    level_->opponentDecreaseButton = button("Opp-");
    level_->opponentIncreaseButton = button("Opp+");
    level_->opponentCountText = label("Opponents");
    level_->startPosDecreaseButton = button("Pos-");
    level_->startPosIncreaseButton = button("Pos+");
    level_->startPosText = label("Start");
    level_->difficultyDecreaseButton = button("Diff-");
    level_->difficultyIncreaseButton = button("Diff+");
    level_->difficultyText = label("Difficulty");
  }

  void Started() { world_.Frames(1); }
  // A failed ASSERT leaves this helper but not the calling test, so the button's name is printed
  // to show which press went wrong.
  void Press(const char* name) { ASSERT_TRUE(menustest::FindComponent<ui::Button>(name)->Click()) << name; }
  std::vector<std::string> Labels() const {
    return {level_->lapCountText->text, level_->opponentCountText->text, level_->startPosText->text,
            level_->difficultyText->text};
  }
  // Marks the record so that a write shows.
  static void Poison() {
    auto& d = *menustest::Data();
    // -7 lies outside what the steppers can reach, and false and Medium differ from the start
    // values. The scene index is left alone because the map card test checks it separately.
    d.laps = d.playerCount = d.playerPos = -7;
    d.includeAI = false;
    d.difficulty = game::Difficulty::Medium;
  }

  // Declared before the references, so it is built first and destroyed after them.
  support::TestWorld world_;
  engine::Ref<engine::GameObject> modePanel_;
  engine::Ref<SinglePlayerLevelController> level_;
  engine::Ref<ui::Text> mapName_;
};

TEST_F(MenusLevelSetUp, FreshPanelShowsAndWritesItsStartValues) {
  // The start has to change this to 1, so the check below cannot pass on a value that was there
  // before.
  menustest::Data()->sceneIndex = 0;
  Started();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "1st", "Easy"}));
  const auto& d = *menustest::Data();
  EXPECT_EQ(d.laps, 1);
  // The record counts the player too: 2 opponents + 1 = 3.
  EXPECT_EQ(d.playerCount, 3);
  EXPECT_EQ(d.playerPos, 1);
  EXPECT_EQ(d.difficulty, game::Difficulty::Easy);
  EXPECT_TRUE(d.includeAI);
  EXPECT_EQ(d.sceneIndex, 1) << "the first card's map";
  EXPECT_EQ(mapName_->text, "Metro");
  EXPECT_FALSE(modePanel_->activeSelf());
  EXPECT_TRUE(world_.Logged("Selected scene index:1"));
}

// Press sequences from a fresh panel: the values they reach.
TEST_F(MenusLevelSetUp, SteppersStayInsideTheirBounds) {
  struct Case {
    std::vector<const char*> presses;
    std::vector<std::string> labels;
    int playerCount;
  };
  // playerCount is opponents + 1 and also the number of grid slots. Three Opp+ give 5 opponents
  // and 6 slots, and five Pos+ move the start to 6th; one Opp- leaves 5 slots, so the start drops
  // to 5th, and a second leaves 4 slots and 4th. Eight Opp+ would reach 10 opponents but stop at
  // 9.
  const std::vector<Case> cases = {
      {{"Lap+", "Lap+", "Lap+"}, {"3", "2", "1st", "Easy"}, 3},
      {{"Lap-"}, {"1", "2", "1st", "Easy"}, 3},
      {{"Opp-", "Opp-"}, {"1", "1", "1st", "Easy"}, 2},
      {{"Opp+", "Opp+", "Opp+", "Opp+", "Opp+", "Opp+", "Opp+", "Opp+"}, {"1", "9", "1st", "Easy"}, 10},
      // The player may start from the last grid slot.
      {{"Pos+", "Pos+", "Pos+"}, {"1", "2", "3rd", "Easy"}, 3},
      {{"Pos-"}, {"1", "2", "1st", "Easy"}, 3},
      // Fewer opponents pull the start back onto the grid.
      {{"Opp+", "Opp+", "Opp+", "Pos+", "Pos+", "Pos+", "Pos+", "Pos+", "Opp-"}, {"1", "4", "5th", "Easy"}, 5},
      {{"Opp+", "Opp+", "Opp+", "Pos+", "Pos+", "Pos+", "Pos+", "Pos+", "Opp-", "Opp-"}, {"1", "3", "4th", "Easy"}, 4},
      {{"Opp+", "Pos+", "Opp+"}, {"1", "4", "2nd", "Easy"}, 5},
      {{"Diff+", "Diff+", "Diff+"}, {"1", "2", "1st", "Hard"}, 3},
      {{"Diff+", "Diff-", "Diff-"}, {"1", "2", "1st", "Easy"}, 3},
  };
  for (const Case& c : cases) {
    support::TestWorld world;  // a fresh panel per case
    // Must come after the new world exists, since the panel is built into it. The world ends with
    // the iteration, and the next call replaces the references before they are used again.
    SetUp();
    world.Frames(1);
    std::string trace;
    for (const char* p : c.presses) {
      trace += std::string(p) + " ";
      Press(p);
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(Labels(), c.labels);
    EXPECT_EQ(menustest::Data()->playerCount, c.playerCount);
    // The label holds an ordinal such as 5th, so the number is compared with the controller's own
    // value instead.
    EXPECT_EQ(menustest::Data()->playerPos, level_->startPositionValue());
  }
}

// Every stepper at its bound: the press refreshes no text and writes nothing.
TEST_F(MenusLevelSetUp, APressAtABoundWritesNothing) {
  struct Case {
    std::vector<const char*> before;
    const char* atBound;
  };
  // Each list brings a fresh panel exactly to the bound: laps 1 + 2 = 3, opponents 2 + 7 = 9. The
  // parentheses select the vector constructor that repeats one element.
  const std::vector<Case> cases = {
      {{}, "Lap-"},  {{"Lap+", "Lap+"}, "Lap+"},    {{"Opp-"}, "Opp-"}, {std::vector<const char*>(7, "Opp+"), "Opp+"},
      {{}, "Pos-"},  {{"Pos+", "Pos+"}, "Pos+"},  // the last of the three grid slots
      {{}, "Diff-"}, {{"Diff+", "Diff+"}, "Diff+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atBound);
    support::TestWorld world;  // a fresh panel per case
    SetUp();
    world.Frames(1);
    for (const char* p : c.before) Press(p);
    // At a bound a refresh would set the same text again and go unnoticed, so the labels are
    // changed first.
    for (auto* label :
         {&level_->lapCountText, &level_->opponentCountText, &level_->startPosText, &level_->difficultyText})
      (*label)->text = "?";
    // Has to follow the presses above, which write the record themselves.
    Poison();
    Press(c.atBound);
    EXPECT_EQ(Labels(), std::vector<std::string>(4, "?"));
    const auto& d = *menustest::Data();
    EXPECT_EQ(d.laps, -7);
    EXPECT_EQ(d.playerCount, -7);
    EXPECT_EQ(d.playerPos, -7);
    EXPECT_FALSE(d.includeAI);
    EXPECT_EQ(d.difficulty, game::Difficulty::Medium);
  }
}

TEST_F(MenusLevelSetUp, DifficultyIsWrittenByItsName) {
  Started();
  Press("Diff+");
  EXPECT_EQ(menustest::Data()->difficulty, game::Difficulty::Medium);
  Press("Diff+");
  EXPECT_EQ(menustest::Data()->difficulty, game::Difficulty::Hard);
}

TEST_F(MenusLevelSetUp, MapCardWritesOnlyTheSceneIndex) {
  Started();
  Poison();
  Press("Desert");
  EXPECT_EQ(menustest::Data()->sceneIndex, 5);
  EXPECT_EQ(menustest::Data()->laps, -7);
  EXPECT_EQ(mapName_->text, "Desert");
  EXPECT_TRUE(world_.Logged("Selected scene index:5"));
  EXPECT_EQ(ui::EventSystem::currentSelected().get(), menustest::FindComponent<ui::Button>("Desert").get());
}

TEST_F(MenusLevelSetUp, ShownAgainTheStartWritesNothing) {
  Started();
  level_->gameObject().SetActive(false);
  // Marked while the panel is hidden: if the start ran again on showing, laps would go back to 1.
  Poison();
  level_->gameObject().SetActive(true);
  world_.Frames(1);
  EXPECT_EQ(menustest::Data()->laps, -7);
}

TEST_F(MenusLevelSetUp, BackShowsTheModePanelAndPlayOnlyHides) {
  Started();
  Press("Back");
  EXPECT_TRUE(modePanel_->activeSelf());
  EXPECT_FALSE(level_->gameObject().activeSelf());
  // Back has hidden the panel, so it is shown again before Play can be tried.
  level_->gameObject().SetActive(true);
  Poison();
  Press("Play");
  EXPECT_FALSE(level_->gameObject().activeSelf());
  EXPECT_EQ(menustest::Data()->laps, -7);
}

TEST(MenusOrdinal, SuffixFollowsEnglish) {
  // 11 to 13 take "th" in each hundred, so 111 differs from 101. The sign does not count: -1 gives
  // "st" and -11 gives "th", which a plain remainder would miss because it is negative for
  // negative numbers in C++.
  const std::pair<int, const char*> cases[] = {
      {1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},   {9, "th"},   {0, "th"},   {11, "th"},  {12, "th"}, {13, "th"},
      {21, "st"}, {22, "nd"}, {23, "rd"}, {101, "st"}, {111, "th"}, {112, "th"}, {113, "th"}, {-1, "st"}, {-11, "th"}};
  for (auto [n, suffix] : cases) EXPECT_EQ(SinglePlayerLevelController::GetOrdinalSuffix(n), suffix) << n;
}

TEST(MenusMode, ButtonsSwitchPanels) {
  support::TestWorld world;
  engine::Ref<game::ModeUIController> mode;
  engine::Ref<engine::GameObject> home, single, multi;
  {
    engine::BuildScope build;
    home = engine::CreateGameObject("Home");
    single = engine::CreateGameObject("Single");
    multi = engine::CreateGameObject("Multi");
    auto panel = engine::CreateGameObject("Mode");
    mode = panel->AddComponent<game::ModeUIController>();
    mode->homePanel = home;
    mode->singlePlayerPanel = single;
    mode->multiPlayerPanel = multi;
    mode->backButton = ui::MakeButton("Back", &panel->transform(), {});
    mode->singlePlayerButton = ui::MakeButton("SP", &panel->transform(), {});
    mode->multiPlayerButton = ui::MakeButton("MP", &panel->transform(), {});
  }
  world.Frames(1);
  EXPECT_FALSE(home->activeSelf() || single->activeSelf() || multi->activeSelf()) << "start hides all three";
  struct Case {
    const char* button;
    engine::Ref<engine::GameObject> shown;
  };
  for (const Case& c : {Case{"SP", single}, Case{"MP", multi}, Case{"Back", home}}) {
    SCOPED_TRACE(c.button);
    // The press before has hidden the mode panel, so each round shows it again. The target is
    // switched off first, so that only the press can have turned it on.
    mode->gameObject().SetActive(true);
    c.shown->SetActive(false);
    ASSERT_TRUE(menustest::FindComponent<ui::Button>(c.button)->Click());
    EXPECT_TRUE(c.shown->activeSelf());
    EXPECT_FALSE(mode->gameObject().activeSelf());
  }
}

}  // namespace
