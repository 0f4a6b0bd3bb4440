/*
 * Presses the host room panel's buttons by name and checks the labels, the shared game data record
 * and what the session fake is asked to host. The fixture opens the panel and runs one frame, so a
 * test begins after the start values have been written. Other panels write the same record, which
 * is why several tests plant foreign values in it first and check that they survive a press, a
 * bound or a reopening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineMenuFixture.h"
#include "core/GameData.h"
#include "menus/HostRoomUIController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Selectable.h"
#include "ui/Text.h"

namespace {

namespace names = content::menu;
using game::Difficulty;

class MenusHostRoom : public menustest::OnlineMenu {
 protected:
  void SetUp() override {
    OnlineMenu::SetUp();
    menu().HostPanel();
    world_.Frames(1);  // the panel's start runs the first time it is shown
  }
  game::HostRoomUIController& room() { return *menu().hostPanel->GetComponent<game::HostRoomUIController>(); }
  std::string Label(const char* name) { return menustest::FindComponent<ui::Text>(name, menu().hostPanel.get())->text; }
  // The order is fixed: map, mode, player count, AI, difficulty. The stepper test relies on it
  // when it reads index 2 as a number and index 4 as a difficulty.
  std::vector<std::string> Labels() {
    return {Label("MapNameText"), Label("GameModeText"), Label("MaxPlayerText"), Label("AiText"),
            Label("DifficultyText")};
  }
  bool Press(const char* button) { return menustest::Click(menu().hostPanel, button); }
  game::GameData& data() { return *menustest::Data(); }
};

TEST_F(MenusHostRoom, FreshPanelShowsAndWritesItsStartValues) {
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Snow Mountain", "Race", "4", "Yes", "Easy"}));
  EXPECT_EQ(room().mapPreviewImage->sprite, room().snowPreview);
  EXPECT_TRUE(world_.Logged("Selected Map: Snow Mountain"));
  EXPECT_EQ(ui::EventSystem::currentSelected().get(), room().snowButton.get());
  EXPECT_EQ(data().sceneIndex, 2);
  EXPECT_TRUE(data().includeAI);
  EXPECT_EQ(data().playerCount, 4);
  EXPECT_EQ(data().difficulty, Difficulty::Easy);
  EXPECT_EQ(data().raceType, game::RaceType::Race);
}

TEST_F(MenusHostRoom, MapButtonsWriteOnlyTheScene) {
  struct Case {
    const char* button;
    int scene;
    const char* name;
    // A member pointer, because the sprites belong to the controller and the table is built
    // without one; room().*c.preview resolves it at the check.
    ui::SpriteRef game::HostRoomUIController::*preview;
  };
  const Case cases[] = {
      {names::kJungleButton, 3, "Jungle", &game::HostRoomUIController::junglePreview},
      {names::kMetroButton, 1, "Metro", &game::HostRoomUIController::metroPreview},
      {names::kDesertButton, 5, "Desert", &game::HostRoomUIController::desertPreview},
      {names::kSnowButton, 2, "Snow Mountain", &game::HostRoomUIController::snowPreview},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data().playerCount = 7;  // written by another panel; a map press leaves it
    ASSERT_TRUE(Press(c.button));
    EXPECT_EQ(data().sceneIndex, c.scene);
    EXPECT_EQ(data().playerCount, 7);
    EXPECT_EQ(Label("MapNameText"), c.name);
    EXPECT_EQ(room().mapPreviewImage->sprite, room().*c.preview);
    EXPECT_TRUE(world_.Logged(std::string("Selected Map: ") + c.name));
  }
}

// Steppers stay inside their bounds; a press at a bound writes nothing at all.
TEST_F(MenusHostRoom, SteppersClampAndWriteTheRecord) {
  struct Case {
    const char* button;
    int presses;
    std::vector<std::string> labels;
  };
  // The cases share one panel, so each row starts where the row before it ended: 4 + 3 gives 7,
  // five more presses stop at 8, nine to the left stop at 2. Reordering the rows changes the
  // expected labels.
  const Case cases[] = {
      {names::kMaxPlayerRightButton, 3, {"Snow Mountain", "Race", "7", "Yes", "Easy"}},
      {names::kMaxPlayerRightButton, 5, {"Snow Mountain", "Race", "8", "Yes", "Easy"}},
      {names::kMaxPlayerLeftButton, 9, {"Snow Mountain", "Race", "2", "Yes", "Easy"}},
      {names::kDifficultyRightButton, 1, {"Snow Mountain", "Race", "2", "Yes", "Medium"}},
      {names::kDifficultyRightButton, 4, {"Snow Mountain", "Race", "2", "Yes", "Hard"}},
      {names::kDifficultyLeftButton, 5, {"Snow Mountain", "Race", "2", "Yes", "Easy"}},
      {names::kGameModeRightButton, 2, {"Snow Mountain", "Race", "2", "Yes", "Easy"}},
      {names::kGameModeLeftButton, 2, {"Snow Mountain", "Race", "2", "Yes", "Easy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " x" + std::to_string(c.presses));
    // A press at a bound still counts as a click: the button stays clickable and the value is held
    // elsewhere.
    for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(Press(c.button));
    EXPECT_EQ(Labels(), c.labels);
    EXPECT_EQ(data().playerCount, std::stoi(c.labels[2]));
    EXPECT_EQ(data().difficulty, *game::ParseDifficulty(c.labels[4]));
  }
  // At a bound nothing is written, so another panel's value stays.
  data().includeAI = false;
  // The panel now stands at 2 players and Easy with AI on, so 6 and a false flag differ from what
  // it shows and a stray write would be visible.
  data().playerCount = 6;
  ASSERT_TRUE(Press(names::kMaxPlayerLeftButton));
  ASSERT_TRUE(Press(names::kDifficultyLeftButton));
  ASSERT_TRUE(Press(names::kGameModeRightButton));
  EXPECT_FALSE(data().includeAI);
  EXPECT_EQ(data().playerCount, 6);
}

TEST_F(MenusHostRoom, BothAiButtonsToggle) {
  // The panel starts at Yes. Left gives No, right gives Yes and right again gives No, so the right
  // button does not stand for a fixed value.
  for (const auto& [button, shown] : {std::pair{names::kAiLeftButton, "No"}, std::pair{names::kAiRightButton, "Yes"},
                                      std::pair{names::kAiRightButton, "No"}}) {
    ASSERT_TRUE(Press(button));
    EXPECT_EQ(Label("AiText"), shown);
    EXPECT_EQ(data().includeAI, std::string(shown) == "Yes");
  }
}

TEST_F(MenusHostRoom, HostSendsTheRecordWithItsLaps) {
  data().laps = 3;  // chosen on the single-player panel
  ASSERT_TRUE(Press(names::kJungleButton));
  ASSERT_TRUE(Press(names::kMaxPlayerRightButton));
  ASSERT_TRUE(Press(names::kAiLeftButton));
  ASSERT_TRUE(Press(names::kHostButton));
  EXPECT_TRUE(sessions_->hosted.empty()) << "no room name typed";
  auto name = menustest::FindComponent<ui::InputField>(names::kRoomNameInput, menu().hostPanel.get());
  ASSERT_TRUE(name->SetTextFromInput("Room"));
  auto password = menustest::FindComponent<ui::InputField>(names::kRoomPasswordInput, menu().hostPanel.get());
  ASSERT_TRUE(password->SetTextFromInput("pw"));
  ASSERT_TRUE(Press(names::kHostButton));
  ASSERT_EQ(sessions_->hosted.size(), 1u);
  // Scene, players, laps, AI: Jungle is 3, one step up from 4 makes 5, the laps come from the
  // record and the AI button turned Yes into No.
  EXPECT_EQ(sessions_->hosted[0], (game::SessionParams{3, 5, 3, false}));
  EXPECT_EQ(sessions_->name, "Room");
  EXPECT_EQ(sessions_->password, "pw");
}

// Showing the panel again runs no start: what other panels wrote in between stays.
TEST_F(MenusHostRoom, ReopeningWritesNothing) {
  // Both values differ from the start values 2 and 4, so a second start would visibly overwrite
  // them.
  data().sceneIndex = 5;
  data().playerCount = 3;
  menu().ShowMainMenu();
  menu().HostPanel();
  world_.Frames(2);
  EXPECT_EQ(data().sceneIndex, 5);
  EXPECT_EQ(data().playerCount, 3);
  // The label keeps the panel's own choice although the record now says scene 5: showing the panel
  // does not read the record back.
  EXPECT_EQ(Label("MapNameText"), "Snow Mountain");
}

}  // namespace
