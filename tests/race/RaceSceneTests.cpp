/*
 * Loads whole race scenes and checks them from the grid to the end panel. Settings go into the
 * world's data before the load, because the grid is built from them; the tests then advance frames
 * or seconds and look at the manager, the cars, the HUD and the log. The earlier tests pin down
 * single parts such as the countdown, the slots, the AI draw, the car reset and the pause menu.
 * The parameterised test at the end lets an autopilot drive complete races and compares the result
 * rows with the cars' own state. Timings count 60 frames as one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "garage/VehicleCustomization.h"
#include "race/GameplayMenuController.h"
#include "race/LapTimeText.h"
#include "race/RaceCheckpoints.h"
#include "race/RaceEndItem.h"
#include "race/ResetCar.h"
#include "vehicle/WaypointsContainer.h"

namespace race_test {
namespace {

// Each test gets its own world. Configure only writes settings and loads nothing, so a test calls
// it first and then picks its map.
class RaceScene : public ::testing::Test {
 protected:
  void Configure(int playerCount, int playerPos, int laps = 1) {
    w.data().playerCount = playerCount;
    w.data().playerPos = playerPos;
    w.data().laps = laps;
    w.data().PlayerName = "Ria";
  }
  engine::Ref<game::SingleplayerSetUp> setUp() const { return w.manager()->GetComponent<game::SingleplayerSetUp>(); }

  RaceSceneWorld w;
};

// Samples the scene once per frame and records when something first changes, then compares those
// moments with the first text's time. Relative to "3", the texts come one second apart, "Begin" at
// 4 s, control at 4.25 s and the hidden panel at 4.5 s. Each may be off by one frame, since a
// change is seen only at the next sample.
TEST_F(RaceScene, CountdownTimeline) {
  Configure(4, 1);
  engine::SceneManager::LoadScene(content::kCityMapIndex);
  std::vector<std::pair<std::string, double>> texts;  // each new countdown text and when
  double controlsOn = -1, panelHidden = -1;
  bool frozen = true;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    w.world.Frames(1);
    auto scene = w.scene();
    // The load is requested above and completes while frames run, so the first samples may find no
    // scene or manager yet.
    if (!scene || !w.manager()) continue;
    const double now = engine::Time::time();
    if (texts.empty() || texts.back().first != scene->timerText->text) texts.emplace_back(scene->timerText->text, now);
    // Without this the first sample would already find all cars controllable, and controlsOn would
    // hold the start of the countdown rather than its end.
    if (texts.size() == 1 && frame < 3) {
      // The car templates come controllable; the countdown is what turns control on.
      for (auto& car : setUp()->spawnedCars()) car->canControl = false;
    }
    // The flag latches: one car found non-kinematic in any frame before "Begin" leaves it false
    // for the rest of the test.
    if (texts.back().first != "Begin")
      for (auto& car : w.manager()->vehicles) frozen = frozen && car->GetComponent<engine::Rigidbody>()->isKinematic();
    // All cars have to be controllable in the same frame. An empty car list would count as true as
    // well and record a time too early, which the 4.25 s check would catch.
    bool allControl = true;
    for (auto& car : setUp()->spawnedCars()) allControl = allControl && car->canControl;
    if (allControl && controlsOn < 0) controlsOn = now;
    if (!scene->timerPanel->activeSelf() && panelHidden < 0) panelHidden = now;
  }
  ASSERT_EQ(texts.size(), 5u);
  const char* expected[] = {"3", "2", "1", "0", "Begin"};
  const double start = texts[0].second;
  const double step = 1.0 / 60;
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(texts[i].first, expected[i]);
    EXPECT_NEAR(texts[i].second - start, static_cast<double>(i), step + 1e-6) << expected[i];
  }
  EXPECT_TRUE(frozen);
  EXPECT_NEAR(controlsOn - start, 4.25, step + 1e-6);
  EXPECT_NEAR(panelHidden - start, 4.5, step + 1e-6);
  for (auto& car : w.manager()->vehicles) {
    EXPECT_FALSE(car->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(car->racing);  // immediate start at "Begin"
  }
  EXPECT_TRUE(w.hud()->resetButton->activeSelf());
  EXPECT_EQ(w.world->log().Count("Lap Started Immidetly"), 1);
  EXPECT_EQ(w.world->log().Count("This is main player . "), 1);
}

// Shows how the requested field becomes a grid. playerPos counts from one, so 3 of 4 is slot 2. A
// position of 0 ends up in slot 0, and 9 in a field of four in the last slot, 3. A field of one
// still gets an opponent, and a field of 12 is cut to the 10 slots there are.
TEST_F(RaceScene, GridPlacement) {
  struct Case {
    int playerCount, playerPos, cars, playerSlot;
  };
  // The tracks have 10 start slots.
  const Case cases[] = {{1, 1, 2, 0}, {4, 3, 4, 2}, {4, 0, 4, 0}, {4, 9, 4, 3}, {12, 2, 10, 1}};
  for (const Case& c : cases) {
    // A new world per case, so that no cars or settings of the previous grid are left when this
    // one is built.
    RaceSceneWorld world;
    world.data().playerCount = c.playerCount;
    world.data().playerPos = c.playerPos;
    world.data().PlayerName = "Ria";
    world.Load(content::kSnowMapIndex);
    auto manager = world.manager();
    ASSERT_EQ(static_cast<int>(manager->vehicles.size()), c.cars) << c.playerCount;
    const auto& slots = world.scene()->startPos;
    for (size_t i = 0; i < manager->vehicles.size(); ++i) {
      auto& car = manager->vehicles[i];
      const bool mine = static_cast<int>(i) == c.playerSlot;
      EXPECT_EQ(car->myCar, mine) << c.playerCount << "/" << c.playerPos << " slot " << i;
      EXPECT_EQ(car->isAI, !mine);
      // Cars fill the slots in list order, so car i stands on slot i, whether it is the player's
      // or an AI car.
      EXPECT_LT(engine::Vec3::Distance(car->transform().position(), slots[i]->transform().position()), 0.01f);
      if (mine) {
        EXPECT_EQ(car->RacerName, "Ria");
      }
    }
  }
}

// Draws many times and counts which roster entry each template belongs to. With the selected id 0
// the four candidates -2, -1, 0 and 1 become the entries 0, 0, 0 and 1, so 400 draws give about
// 300 and 100. The limits of 260 and 60 lie more than four standard deviations below that, which
// leaves room for chance but not for an even split.
TEST_F(RaceScene, AiCarsComeFromAroundTheSelectedCar) {
  Configure(2, 1);
  w.Load(content::kForestMapIndex);
  auto scene = w.scene();
  ASSERT_EQ(scene->selectedVehicle->vehicleId, 0);
  const auto& roster = scene->vehicles->availableVehicles;
  // The draw centres on the id carried by the selected car's template.
  ASSERT_EQ(engine::TemplateAsset(*roster[3].SinglePlayerPrefab)->GetComponent<game::VehicleCustomization>()->carId, 3);
  std::map<int, int> drawn;
  for (int i = 0; i < 400; ++i) {
    const auto t = scene->GetARandomSpAiCar();
    // The draw returns a template, not an index, so the entry is found by comparing it with the
    // roster. A template outside the roster would go uncounted.
    for (size_t r = 0; r < roster.size(); ++r)
      if (roster[r].SinglePlayerPrefab == t) ++drawn[static_cast<int>(r)];
  }
  // Candidates -2..1 clamp to entry 0 three times in four.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_GT(drawn[0], 260);
  EXPECT_GT(drawn[1], 60);
}

// Here the band comes from the cars in the scene instead of the selected car. The ids 4, 3, 2, 4
// give a lowest of 2 and a highest of 4, so the draw covers the entries 1 to 4. 500 draws give
// about 125 for each entry, well above the limit of 70.
TEST_F(RaceScene, MultiplayerAiCarsComeFromTheSceneBand) {
  Configure(4, 1);
  w.Load(content::kCityMapIndex);
  auto scene = w.scene();
  auto cars = engine::FindObjectsOfType<game::VehicleCustomization>();
  ASSERT_EQ(cars.size(), 4u);
  // Band 2..4, lowest not first, with roster entries left on both sides of the draw.
  const int ids[] = {4, 3, 2, 4};
  // The ids are overwritten after the load and before the first draw, so the band follows from
  // these four values and not from the cars the scene happened to spawn.
  for (size_t i = 0; i < cars.size(); ++i) cars[i]->carId = ids[i];
  const auto& roster = scene->vehicles->availableVehicles;
  std::map<int, int> drawn;
  for (int i = 0; i < 500; ++i) {
    const auto t = scene->GetARandomMpAiCar();
    for (size_t r = 0; r < roster.size(); ++r)
      if (roster[r].MultiplayerPrefab == t) ++drawn[static_cast<int>(r)];
  }
  // Read after the draws: x holds the lowest id found and y the highest, without the extra step
  // down that the draw itself adds.
  EXPECT_EQ(scene->minAndMaxLevel.x, 2);
  EXPECT_EQ(scene->minAndMaxLevel.y, 4);
  // Candidates 1..4: one below the lowest id, up to the highest itself.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn.begin()->first, 1);
  EXPECT_EQ(drawn.rbegin()->first, 4);
  for (const auto& [entry, count] : drawn) EXPECT_GT(count, 70) << entry;
}

// Five seconds are enough to pass "Begin" at four, so the lap clock already runs when the timer is
// driven past its end by hand. The second "Begin" must not restart the clock or log another start;
// a plain count such as 2 still changes the text.
TEST_F(RaceScene, BeginRunsOnce) {
  Configure(4, 1);
  w.Load(content::kCityMapIndex);
  w.world.Seconds(5);
  auto player = w.player();
  const double lapBegin = player->currentLapBeginTime;
  ASSERT_GT(lapBegin, 0);
  w.scene()->UpdateTimer(-1);
  w.world.Frames(2);
  EXPECT_EQ(player->currentLapBeginTime, lapBegin);
  EXPECT_EQ(w.scene()->timerText->text, "Begin");
  EXPECT_EQ(w.world->log().Count("Lap Started Immidetly"), 1);
  w.scene()->UpdateTimer(2);
  EXPECT_EQ(w.scene()->timerText->text, "2");
}

// A reset moves the car to the waypoint before the one it heads for and turns it towards the
// latter. Heading for 5 puts it on 4; heading for 0 wraps round to the last one, n - 1. Six
// seconds of running take the test past the countdown, so the bodies are already released.
TEST_F(RaceScene, ResetPutsTheCarOnTheWaypointBehind) {
  Configure(2, 1);
  w.Load(content::kDesertMapIndex);
  w.world.Seconds(6);
  auto player = w.player();
  auto container = engine::FindObjectOfType<vehicle::WaypointsContainer>();
  auto rb = player->GetComponent<engine::Rigidbody>();
  auto reset = w.scene()->GetComponent<game::ResetCar>();
  const int n = container->Count();
  struct Case {
    int heading, placedOn;
  };
  const Case cases[] = {{5, 4}, {0, n - 1}};
  for (const Case& c : cases) {
    player->currentWaypointIndex = c.heading;
    const int passed = player->totalWaypointPassed, lap = player->lap;
    const double begin = player->currentLapBeginTime;
    // A moving body makes the check for zero velocity below mean something.
    rb->SetVelocity({10, 0, 10});
    reset->ResetCarPos();
    const engine::Vec3 from = container->At(c.placedOn).position();
    const engine::Vec3 ahead = (container->At(c.heading).position() - from).Normalized();
    EXPECT_LT(engine::Vec3::Distance(player->transform().position(), from), 0.01f) << c.heading;
    // A dot product above 0.999 allows the car to point less than three degrees away from the next
    // waypoint.
    EXPECT_GT(engine::Vec3::Dot(player->transform().forward(), ahead), 0.999f) << c.heading;
    EXPECT_EQ(rb->velocity(), (engine::Vec3{}));
    // The body has to stay dynamic, or the car could not drive on after the reset.
    EXPECT_FALSE(rb->isKinematic());
    // Heading, waypoint count, lap and lap clock stay as they were: a reset neither earns progress
    // nor gives back time.
    EXPECT_EQ(player->currentWaypointIndex, c.heading);
    EXPECT_EQ(player->totalWaypointPassed, passed);
    EXPECT_EQ(player->lap, lap);
    EXPECT_EQ(player->currentLapBeginTime, begin);
  }
}

// With both waypoints in one place there is no direction from one to the other. The car still
// moves to the waypoint behind, but keeps the rotation it had, here a yaw of 77 degrees.
TEST_F(RaceScene, ResetOntoCoincidentWaypointsKeepsTheHeading) {
  Configure(2, 1);
  w.Load(content::kCityMapIndex);
  w.world.Seconds(6);
  auto player = w.player();
  auto container = engine::FindObjectOfType<vehicle::WaypointsContainer>();
  container->waypoints[3]->transform().SetPosition(container->At(2).position());
  player->currentWaypointIndex = 3;
  const engine::Quat heading = engine::Quat::Euler(0, 77, 0);
  player->transform().SetRotation(heading);
  w.scene()->GetComponent<game::ResetCar>()->ResetCarPos();
  EXPECT_GT(engine::Vec3::Dot(player->transform().forward(), heading * engine::Vec3::Forward()), 0.999f);
  EXPECT_LT(engine::Vec3::Distance(player->transform().position(), container->At(2).position()), 0.01f);
}

// Plays sequences of button presses and checks which part of the menu is left on screen. Presses
// go through the buttons' own Click, so a sequence that needs a button the player could not press
// fails at that step.
TEST_F(RaceScene, PauseMenuSequences) {
  enum Press { Pause, Settings, Back, Quit, No };
  struct Case {
    std::vector<Press> presses;
    // Exactly one of the four is true in each case: the pause button, pause menu, settings and
    // confirmation replace one another and never show together.
    bool pauseButton, pauseMenu, settings, confirmation;
  };
  const Case cases[] = {
      {{Pause}, false, true, false, false},
      {{Pause, Back}, true, false, false, false},
      {{Pause, Settings}, false, false, true, false},
      {{Pause, Quit}, false, false, false, true},
      {{Pause, Settings, Quit}, false, false, false, true},
      {{Pause, Quit, No}, false, true, false, false},  // back to the pause menu
      {{Pause, Quit, No, Back}, true, false, false, false},
  };
  Configure(2, 1);
  w.Load(content::kCityMapIndex);
  auto menu = engine::FindObjectOfType<game::GameplayMenuController>();
  ASSERT_TRUE(menu);
  for (const Case& c : cases) {
    // Closed, as at start: Back leaves the confirmation alone, so a case must not inherit it.
    menu->quitConfrontationPanel->SetActive(false);
    menu->OnBackButtonClicked();
    for (Press p : c.presses) {
      // Quit starts out as the pause menu's button. In the sequence Pause, Settings, Quit that
      // button can't take input any more, so the lookup below swaps in the one on the settings
      // panel.
      engine::Ref<ui::Button> button = p == Pause      ? menu->pauseButton
                                       : p == Settings ? menu->settingsButton
                                       : p == Back     ? menu->backButton
                                       : p == Quit     ? menu->raceQuitButton
                                                       : menu->quitNoButton;
      // From the settings panel its own copy of the quit button is the one on screen.
      if (p == Quit && !button->CanReceiveInput())
        button = menu->settingsMenuPanel->transform().Find("SettingsQuit")->gameObject().GetComponent<ui::Button>();
      ASSERT_TRUE(button->Click()) << "step " << p;
    }
    EXPECT_EQ(menu->pauseButton->gameObject().activeSelf(), c.pauseButton) << c.presses.size();
    EXPECT_EQ(menu->pauseMenuPanel->activeSelf(), c.pauseMenu) << c.presses.size();
    EXPECT_EQ(menu->settingsMenuPanel->activeSelf(), c.settings) << c.presses.size();
    EXPECT_EQ(menu->quitConfrontationPanel->activeSelf(), c.confirmation) << c.presses.size();
  }
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kCityMapIndex);  // the race went on
}

// Leaving takes three presses: pause, quit, and yes in the confirmation. The new scene is active
// only once a frame has run after the last one.
TEST_F(RaceScene, QuitYesLeavesForBuildIndexZero) {
  Configure(2, 1);
  w.Load(content::kSnowMapIndex);
  auto menu = engine::FindObjectOfType<game::GameplayMenuController>();
  ASSERT_TRUE(menu->pauseButton->Click());
  ASSERT_TRUE(menu->raceQuitButton->Click());
  ASSERT_TRUE(menu->quitYesButton->Click());
  w.world.Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

// The stored game type alone does not make a race multiplayer. With no session running, the scene
// still builds the full grid of three, hides the multiplayer panel and starts the player after the
// countdown.
TEST_F(RaceScene, WithoutASessionTheSceneRunsSinglePlayer) {
  Configure(3, 1);
  w.data().gameType = game::GameType::Multiplayer;  // left over, but no session runs
  w.Load(content::kCityMapIndex);
  ASSERT_TRUE(w.manager());
  EXPECT_EQ(w.manager()->vehicles.size(), 3u);
  EXPECT_FALSE(w.scene()->multiplayerPanel->activeSelf());
  w.world.Seconds(5);
  EXPECT_TRUE(w.player()->racing);
}

// Looks at the templates rather than at spawned cars, so that the whole roster is covered whatever
// the draw puts on the grid.
TEST(RaceContent, RosterCarsCarryTheirColliderOnAChild) {
  // The start/finish line only counts a collider on a direct child of the car object.
  RaceSceneWorld w;
  w.Load(content::kCityMapIndex);
  for (const auto& row : w.scene()->vehicles->availableVehicles) {
    auto car = engine::TemplateAsset(*row.SinglePlayerPrefab);
    EXPECT_FALSE(car->GetComponent<engine::Collider>()) << row.vehicleName << ": collider on the car's root";
    bool onChild = false;
    // Only direct children are visited. A collider deeper in the hierarchy leaves onChild false,
    // in line with what the finish line counts.
    for (auto* child : car->transform().children())
      onChild = onChild || child->gameObject().GetComponent<engine::Collider>();
    EXPECT_TRUE(onChild) << row.vehicleName;
  }
}

// A whole race on each map: grid, countdown, release, every car to the lap target, rows in
// finishing order, the player's reward credited once and the end panel.
struct EndToEnd {
  int map;
  int playerCount;
  game::Difficulty difficulty;
};
// Used as the test name, so it has to be unique and made of letters, digits and underscores. All
// three parameters go into it, which keeps any two cases apart.
std::string Name(const EndToEnd& c) {
  return "Map" + std::to_string(c.map) + "_" + std::to_string(c.playerCount) + "cars_" + game::Str(c.difficulty);
}
// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// the parameter would be printed as raw bytes.
void PrintTo(const EndToEnd& c, std::ostream* os) { *os << Name(c); }

class RaceEndToEnd : public ::testing::TestWithParam<EndToEnd> {
 protected:
  static constexpr int kLaps = 2;
};

TEST_P(RaceEndToEnd, EveryCarFinishes) {
  const EndToEnd c = GetParam();
  // The number differs for each pair of map and field size, as both sizes in use are below 10: map
  // 2 with 9 cars gives 29. Difficulty is left out, so the three difficulties of a pair share it.
  RaceSceneWorld w(static_cast<std::uint32_t>(c.map * 10 + c.playerCount));
  w.data().playerCount = c.playerCount;
  w.data().playerPos = 2;
  w.data().laps = kLaps;  // more than one, so lap follows lap while driving
  w.data().difficulty = c.difficulty;
  w.data().PlayerName = "Ria";
  // Taken before the race, so the credit can be checked as a difference whatever the balance was.
  const std::int64_t coins = w.data().DefaultCoin;
  w.Load(c.map);
  auto manager = w.manager();
  ASSERT_TRUE(manager);
  ASSERT_EQ(static_cast<int>(manager->vehicles.size()), c.playerCount);
  w.Autopilot();

  std::vector<std::string> countdown;
  // The condition does two jobs: it collects each new countdown text and ends the run when the
  // last car is in. The limit of 60 * 240 = 14400 makes a race in which a car gets stuck fail
  // instead of running on.
  const bool done = w.world.Until(
      [&] {
        const std::string& text = w.scene()->timerText->text;
        if (countdown.empty() || countdown.back() != text) countdown.push_back(text);
        return manager->finishers() == c.playerCount;
      },
      60 * 240);
  ASSERT_TRUE(done) << "finished: " << manager->finishers();
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "0", "Begin"}));

  // Every car once, in finishing order: every lap clock started at "Begin", so the race
  // times grow down the list.
  std::vector<engine::Ref<game::Vehicle>> unmatched = manager->vehicles;
  // Rows are matched to cars by name and formatted time together, and a matched car leaves the
  // list. AI names can repeat, so the name alone could pair a row with the wrong car or use one
  // car twice.
  auto holder = w.hud()->raceEndDataHolder;
  ASSERT_EQ(holder->transform().childCount(), c.playerCount);
  double previous = 0;
  int playerPlace = -1;
  for (int i = 0; i < c.playerCount; ++i) {
    auto row = holder->transform().GetChild(i).gameObject().GetComponent<game::RaceEndItem>();
    EXPECT_EQ(row->position->text, std::to_string(i + 1));
    // RewardForPlace counts places from zero while the row shows them from one, so the first row
    // reads "1" and carries the reward for place 0.
    EXPECT_EQ(row->reward->text, "+ " + std::to_string(game::RaceManagement::RewardForPlace(i, w.data())));
    const auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const engine::Ref<game::Vehicle>& car) {
      return car->RacerName == row->playername->text && game::LapTimeText(car->totalTime) == row->time->text;
    });
    // This has to stop the test, since the lines below dereference the match.
    ASSERT_NE(match, unmatched.end()) << row->playername->text << " " << row->time->text;
    EXPECT_EQ((*match)->lap, kLaps);
    // Equal times are accepted, as two cars may finish in the same frame.
    EXPECT_GE((*match)->totalTime, previous - 1e-9);
    previous = (*match)->totalTime;
    if ((*match)->myCar) playerPlace = i;
    unmatched.erase(match);
  }
  ASSERT_GE(playerPlace, 0);
  EXPECT_EQ(w.data().DefaultCoin, coins + game::RaceManagement::RewardForPlace(playerPlace, w.data()));
  int credits = 0;
  // rfind with position 0 tests whether the line starts with the prefix. Counting the lines
  // catches a second credit even if the final balance came out right.
  for (const auto& line : w.world.LogLines())
    if (line.rfind("Current Coin:", 0) == 0) ++credits;
  EXPECT_EQ(credits, 1);
  EXPECT_TRUE(w.hud()->gameFinishPanel->activeSelf());
  EXPECT_FALSE(w.hud()->pausePanel->activeSelf());
}

// Four maps, two field sizes and three difficulties give 24 races.
std::vector<EndToEnd> EndToEndCases() {
  std::vector<EndToEnd> out;
  for (int map : {content::kCityMapIndex, content::kSnowMapIndex, content::kForestMapIndex, content::kDesertMapIndex})
    for (int players : {4, 9})
      for (auto d : {game::Difficulty::Easy, game::Difficulty::Medium, game::Difficulty::Hard})
        out.push_back({map, players, d});
  return out;
}

INSTANTIATE_TEST_SUITE_P(RaceMaps, RaceEndToEnd, ::testing::ValuesIn(EndToEndCases()),
                         [](const auto& caseInfo) { return Name(caseInfo.param); });

}  // namespace
}  // namespace race_test
