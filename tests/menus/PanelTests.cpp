/*
 * Builds the menu's smaller panels by hand and checks what they show, save and log. A test makes
 * the managers first, creates the panel and wires its references inside a BuildScope, then runs
 * frames and drives the controls or calls the panel directly. The settings, career and coin tests
 * compare the widgets with the stored values behind them. The missing-reference tests leave
 * references unset on purpose and count the logged errors, so there an extra message fails just as
 * a lost one does.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/SettingsManager.h"
#include "menus/LobbyUIController.h"
#include "menus/MainMenuUI.h"
#include "menus/MyCareerUIController.h"
#include "menus/NameUIPanel.h"
#include "menus/SettingsUIController.h"
#include "menus/SinglePlayerLevelController.h"
#include "menus/TopHUDController.h"
#include "menus/TrackAndSceneManager.h"

namespace {

using game::GameControllerType;
using game::GraphicsQuality;

// A settings panel with its sliders, buttons, marks and toggle wired, on top of known stored
// settings. The helpers return button and mark states in a fixed order, low, medium, high and
// buttons, wheel, tilt, so one vector comparison covers a whole group.
class MenusSettingsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before the managers are made, so that the settings start from these values. The tests
    // rely on them: graphics 1 is the medium button and gameController 2 is the tilt button.
    engine::PlayerPrefs::SetString("GameSettings",
                                   R"({"volume":0.25,"music":0.5,"graphics":1,"gameController":2,"debugMode":true})");
    menustest::MakeManagers();
    // Counts the manager's update events, which lets a test tell a change that went through
    // SettingsManager from one that only moved a widget.
    updates_ = game::SettingsManager::OnSettingsUpdated.Get().Add([this] { ++updateCount_; });
    engine::BuildScope build;
    auto panel = engine::CreateGameObject("Settings");
    auto& t = panel->transform();
    s_ = panel->AddComponent<game::SettingsUIController>();
    s_->volumeSlider = ui::MakeSlider("Volume", &t, {});
    s_->musicSlider = ui::MakeSlider("Music", &t, {});
    // Makes one quality button with its mark as a child, and stores both through the references
    // passed in.
    const auto quality = [&](const char* name, engine::Ref<ui::Button>& b, engine::Ref<ui::Image>& mark) {
      b = ui::MakeButton(name, &t, {});
      mark = ui::MakeImage(std::string(name) + "Mark", &b->transform(), {});
    };
    quality("Low", s_->lowGraphicsButton, s_->lowGraphicsSelectedImage);
    quality("Medium", s_->mediumGraphicsButton, s_->mediumGraphicsSelectedImage);
    quality("High", s_->highGraphicsButton, s_->highGraphicsSelectedImage);
    s_->buttonControlButton = ui::MakeButton("Buttons", &t, {});
    s_->wheelControlButton = ui::MakeButton("Wheel", &t, {});
    s_->tiltControlButton = ui::MakeButton("Tilt", &t, {});
    s_->debugToggle = ui::MakeToggle("Debug", &t, {});
  }

  const game::SettingsData& Current() const { return game::SettingsManager::Instance->CurrentSettings(); }
  std::vector<bool> GraphicsInteractable() const {
    return {s_->lowGraphicsButton->interactable, s_->mediumGraphicsButton->interactable,
            s_->highGraphicsButton->interactable};
  }
  std::vector<bool> MarksShown() const {
    return {s_->lowGraphicsSelectedImage->gameObject().activeSelf(),
            s_->mediumGraphicsSelectedImage->gameObject().activeSelf(),
            s_->highGraphicsSelectedImage->gameObject().activeSelf()};
  }
  std::vector<bool> ControlsInteractable() const {
    return {s_->buttonControlButton->interactable, s_->wheelControlButton->interactable,
            s_->tiltControlButton->interactable};
  }

  support::TestWorld world_;
  engine::Ref<game::SettingsUIController> s_;
  int updateCount_ = 0;
  engine::Event<>::Token updates_ = 0;
};

// Loading the stored values into the widgets must not fire their change handlers back into the
// manager. Otherwise, opening the screen would count as an edit, so both the event count and the
// stored string are compared with their state before the first frame.
TEST_F(MenusSettingsPanel, ShowsTheStoredValuesWithoutWritingThemBack) {
  const int before = updateCount_;
  const std::string stored = engine::PlayerPrefs::GetString("GameSettings");
  world_.Frames(1);
  EXPECT_FLOAT_EQ(s_->volumeSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(s_->musicSlider->value(), 0.5f);
  EXPECT_TRUE(s_->debugToggle->isOn());
  // The button of the current choice is the one that cannot be pressed: with medium stored, low
  // and high stay interactable and only the medium mark shows.
  EXPECT_EQ(GraphicsInteractable(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(MarksShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(ControlsInteractable(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(updateCount_, before);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameSettings"), stored);
}

TEST_F(MenusSettingsPanel, EveryControlChangesItsSettingThroughTheManager) {
  world_.Frames(1);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool(const game::SettingsData&)> holds;
  };
  // The cases run in order on one panel, and the checks after the loop depend on that order. High
  // is the last graphics choice and buttons the last control choice, so those two end up disabled.
  // The debug toggle starts on, so a single click has to turn it off.
  const std::vector<Case> cases = {
      {"volume", [&] { s_->volumeSlider->DragTo(0.75f); }, [](auto& d) { return d.volume == 0.75f; }},
      {"music", [&] { s_->musicSlider->DragTo(0.1f); }, [](auto& d) { return d.music == 0.1f; }},
      {"low", [&] { s_->lowGraphicsButton->Click(); }, [](auto& d) { return d.graphics == GraphicsQuality::Low; }},
      {"high", [&] { s_->highGraphicsButton->Click(); }, [](auto& d) { return d.graphics == GraphicsQuality::High; }},
      {"wheel", [&] { s_->wheelControlButton->Click(); },
       [](auto& d) { return d.gameController == GameControllerType::Wheel; }},
      {"buttons", [&] { s_->buttonControlButton->Click(); },
       [](auto& d) { return d.gameController == GameControllerType::Button; }},
      {"debug", [&] { s_->debugToggle->Click(); }, [](auto& d) { return !d.debugMode; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = updateCount_;
    c.act();
    EXPECT_TRUE(c.holds(Current()));
    EXPECT_GT(updateCount_, before) << "saved through SettingsManager";
  }
  EXPECT_EQ(GraphicsInteractable(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(MarksShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ControlsInteractable(), (std::vector<bool>{false, true, true}));
  // The choice must also reach the stored string, where High is written as 2.
  EXPECT_NE(engine::PlayerPrefs::GetString("GameSettings").find("\"graphics\":2"), std::string::npos);
}

TEST(MenusCareerPanel, ShowsTheCountersOnEveryEnable) {
  support::TestWorld world;
  menustest::MakeManagers();
  auto& d = *menustest::Data();
  // Larger than a 32-bit integer can hold, so a counter narrowed on its way to the text would show
  // a different number.
  d.totalCoinWon = 12345678901;
  d.championInRaceCount = 4;
  d.runnerupInRaceCount = 2;
  d.thirdInRaceCount = 1;
  engine::Ref<game::MyCareerUIController> career;
  {
    engine::BuildScope build;
    auto panel = engine::CreateGameObject("Career");
    career = panel->AddComponent<game::MyCareerUIController>();
    career->totalCoinWonText = ui::MakeText("Coins", &panel->transform(), {}, "");
    career->totalChampionWonText = ui::MakeText("Champion", &panel->transform(), {}, "");
    career->totalRunnerUpWonText = ui::MakeText("RunnerUp", &panel->transform(), {}, "");
    career->totalThirdWonText = ui::MakeText("Third", &panel->transform(), {}, "");
  }
  const auto shown = [&] {
    return std::vector<std::string>{career->totalCoinWonText->text, career->totalChampionWonText->text,
                                    career->totalRunnerUpWonText->text, career->totalThirdWonText->text};
  };
  // No frame has run yet, so the texts must already be filled once the build scope has closed.
  EXPECT_EQ(shown(), (std::vector<std::string>{"12345678901", "4", "2", "1"}));
  career->gameObject().SetActive(false);
  // Changed while the panel is disabled. The new 9 can only appear if enabling reads the data
  // again instead of keeping the texts from the first time.
  d.thirdInRaceCount = 9;
  career->gameObject().SetActive(true);
  EXPECT_EQ(shown()[3], "9");
}

TEST(MenusCoinCounter, FollowsTheBalanceOnlyWhileEnabled) {
  support::TestWorld world;
  menustest::MakeManagers();
  auto& wallet = *game::GameManager::Instance.Get();
  // Takes away whatever balance the managers start with, so the amounts below are exact: 0 + 1500
  // gives 1500.
  wallet.SubtractCoin(wallet.PlayerCoin());
  wallet.AddCoin(1500);
  // Two counters share one wallet, which shows whether disabling one removes its own handler or
  // also the other's.
  engine::Ref<game::TopHUDController> counters[2];
  {
    engine::BuildScope build;
    for (auto& counter : counters) {
      auto go = engine::CreateGameObject("TopHUD");
      counter = go->AddComponent<game::TopHUDController>();
      counter->coinText = ui::MakeText("Coins", &go->transform(), {}, "");
    }
  }
  EXPECT_EQ(counters[0]->coinText->text, "1500") << "no grouping separator";
  world.Frames(1);
  wallet.AddCoin(500);
  EXPECT_EQ(counters[0]->coinText->text, "2000");
  EXPECT_EQ(counters[1]->coinText->text, "2000");

  counters[0]->gameObject().SetActive(false);
  // The balance goes from 2000 to 1000 while the first counter is disabled. It keeps its old 2000
  // until it is enabled again, when it must catch up without waiting for another change.
  wallet.SubtractCoin(1000);
  EXPECT_EQ(counters[0]->coinText->text, "2000") << "a disabled counter does not follow";
  EXPECT_EQ(counters[1]->coinText->text, "1000") << "the other counter's handler stays";
  counters[0]->gameObject().SetActive(true);
  EXPECT_EQ(counters[0]->coinText->text, "1000");
  // Re-enabling must subscribe the counter again as well as refresh its text: 1000 + 1 has to
  // arrive through the event.
  wallet.AddCoin(1);
  EXPECT_EQ(counters[0]->coinText->text, "1001");
  EXPECT_EQ(wallet.OnCoinsChanged.size(), 2u) << "one subscription per enabled counter";
}

}  // namespace

namespace {

// A panel left without an editor reference logs an error and the game goes on.
TEST(MenusMissingReferences, AHookLogsWhatIsMissingAndTheGameGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> build;
  };
  const Case cases[] = {
      {"set-up panel without map cards",
       [] { engine::CreateGameObject("Level")->AddComponent<game::SinglePlayerLevelController>(); }},
      {"set-up panel whose first card is missing",
       [] {
         engine::CreateGameObject("Level")->AddComponent<game::SinglePlayerLevelController>()->mapsUIControllers = {{}};
       }},
      {"name panel without its controls", [] { engine::CreateGameObject("Name")->AddComponent<game::NameUIPanel>(); }},
      {"settings screen without its controls",
       [] { engine::CreateGameObject("Settings")->AddComponent<game::SettingsUIController>(); }},
      {"loader without its record",
       [] { engine::CreateGameObject("Loader")->AddComponent<game::TrackAndSceneManager>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps the error count separate, so one case cannot add to the
    // next.
    support::TestWorld world;
    menustest::MakeManagers();
    {
      engine::BuildScope build;
      c.build();
    }
    world.Frames(2);
    // Exactly one error after two frames: the fault is reported, and is not repeated on the second
    // frame.
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  }
}

// The same for a control whose handler lacks a reference.
TEST(MenusMissingReferences, AControlWithoutItsReferenceLogsAnError) {
  struct Case {
    const char* what;
    std::function<std::function<void()>()> build;  // gives the control's handler
  };
  const Case cases[] = {
      {"main menu without its record",
       [] {
         return ui::Bind(engine::CreateGameObject("Menu")->AddComponent<game::MainMenuUI>(),
                         &game::MainMenuUI::SetPlayerName);
       }},
      {"placeholder lobby without its row template",
       [] {
         return ui::Bind(engine::CreateGameObject("Lobby")->AddComponent<game::LobbyUIController>(),
                         &game::LobbyUIController::AddNewPlayerToLobby);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TestWorld world;
    menustest::MakeManagers();
    engine::Ref<ui::Button> control;
    {
      engine::BuildScope build;
      control = ui::MakeButton("Control", nullptr, {});
      // The case's object is created here, inside the same build scope as the button, and the
      // handler it returns is what a click runs.
      control->onClick.Add(c.build());
    }
    world.Frames(1);
    // The click itself still reports success although its handler finds a reference missing. The
    // failure shows only in the log.
    EXPECT_TRUE(control->Click());
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  }
}

TEST(MenusNamePanel, TextHeldBeforeTheStartLeavesSaveDisabled) {
  support::TestWorld world;
  menustest::MakeManagers();
  engine::Ref<game::NameUIPanel> panel;
  {
    engine::BuildScope build;
    auto go = engine::CreateGameObject("NamePanel");
    panel = go->AddComponent<game::NameUIPanel>();
    panel->gameData = menustest::Data();
    panel->saveButton = ui::MakeButton("Save", &go->transform(), {});
    panel->nameInputField = ui::MakeInputField("Name", &go->transform(), {});
  }
  panel->nameInputField->SetText("Ada");  // before the panel listens
  world.Frames(1);
  EXPECT_FALSE(panel->saveButton->interactable);
  // Input made after the first frame reaches the panel's listener, so this change enables Save
  // where the earlier SetText did not.
  panel->nameInputField->SetTextFromInput("Ada!");
  EXPECT_TRUE(panel->saveButton->interactable);
}

}  // namespace

namespace {

// Called straight from the test, outside any engine callback that would catch a throw: the
// call logs what is missing, keeps what it did before the lookup, and the menu goes on.
TEST(MenusMissingReferences, ADirectCallLogsWhatIsMissingAndTheMenuGoesOn) {
  // What a case hands back from its build scope. The functions run later, after the first frame,
  // and capture their references by value because the locals of the build function are gone by
  // then.
  struct Steps {
    std::function<void()> call;
    std::function<bool()> keptAndWorking;  // the work before the lookup held; the menu still answers
  };
  struct Case {
    const char* kind;
    std::function<Steps()> build;
    std::string error;
  };
  const Case cases[] = {
      {"editor control",
       [] {
         auto s = engine::CreateGameObject("Settings")->AddComponent<game::SettingsUIController>();
         s->volumeSlider = ui::MakeSlider("Volume", &s->transform(), {});
         // Only the volume slider is set, so loading gets past the volume and stops at the music
         // slider. The slider reading 0.75 afterwards shows that the step before the missing one
         // was kept.
         return Steps{[s] {
                        game::SettingsManager::Instance->UpdateVolume(0.75f);
                        EXPECT_FALSE(s->LoadUIValues());
                      },
                      [s] { return s->volumeSlider->value() == 0.75f; }};
       },
       "musicSlider is not set"},
      {"record",
       [] {
         auto menu = engine::CreateGameObject("Menu")->AddComponent<game::MainMenuUI>();
         menu->MainPanel = engine::CreateGameObject("MainPanel");
         menu->LevelSelectPanel = engine::CreateGameObject("LevelSelectPanel");
         return Steps{[menu] { menu->ShowLevelSelect(); },
                      [menu] {
                        // Read before ShowMainMenu changes the panels again. After the failed call
                        // both panels are closed: the main panel was hidden before the lookup and
                        // level select was not opened. ShowMainMenu must then bring the main panel
                        // back.
                        const bool closedFirst =
                            !menu->MainPanel->activeSelf() && !menu->LevelSelectPanel->activeSelf();
                        menu->ShowMainMenu();
                        return closedFirst && menu->MainPanel->activeSelf();
                      }};
       },
       "MainMenuUI.gameData is not set"},
      {"process-wide instance",
       [] {
         auto go = engine::CreateGameObject("NamePanel");
         auto panel = go->AddComponent<game::NameUIPanel>();
         panel->gameData = menustest::Data();
         panel->saveButton = ui::MakeButton("Save", &go->transform(), {});
         panel->nameInputField = ui::MakeInputField("Name", &go->transform(), {});
         // This case creates no MainMenuUI, so its instance is unset when Save looks for it. The
         // name must already be stored and the panel hidden by then.
         return Steps{[panel] {
                        panel->nameInputField->SetText("Ada");
                        panel->OnSaveButtonClicked();
                      },
                      [panel] {
                        return engine::PlayerPrefs::GetString("PlayerName") == "Ada" &&
                               !panel->gameObject().activeSelf();
                      }};
       },
       "MainMenuUI.Instance is not set"},
      {"row template",
       [] {
         auto lobby = engine::CreateGameObject("Lobby")->AddComponent<game::LobbyUIController>();
         lobby->playerListContainer = engine::CreateGameObject("Players");
         // The container is set but the template is not, so the call must leave no child behind.
         return Steps{[lobby] { lobby->AddNewPlayerToLobby(); },
                      [lobby] { return lobby->playerListContainer->transform().childCount() == 0; }};
       },
       "LobbyUIController.playerDetailsPrefabs is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    support::TestWorld world;
    menustest::MakeManagers();
    Steps steps;
    {
      engine::BuildScope build;
      steps = c.build();
    }
    world.Frames(1);
    // The start frame may log errors of its own for the same unset references, so only messages
    // added after this point are judged.
    const size_t before = world.LogLines(engine::LogLevel::Error).size();
    EXPECT_NO_THROW(steps.call());
    const auto errors = world.LogLines(engine::LogLevel::Error);
    // Compares just the new messages. If there were 1 before and 2 after, the one left must equal
    // the case's text exactly.
    EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end()),
              std::vector<std::string>{c.error});
    EXPECT_TRUE(steps.keptAndWorking());
    world.Frames(2);
    // Two more frames must add nothing, so the failed call leaves no fault that repeats.
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), errors.size());
  }
}

}  // namespace
