// What the player sees of a race: the result panel as drawn, the speed effect and the
// minimap icons of the roster's cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/garage/Garage.h"
#include "race/RaceEndItem.h"
#include "ui/Button.h"
#include "ui/SoftwareRenderer.h"
#include "vehicle/AIDriver.h"

namespace race_test {
namespace {

// The pixels that an object adds to the picture: those that change when it is hidden.
struct Footprint {
  int pixels = 0;
  // The defaults describe an empty box, with right and bottom below left and top.
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive bounds when pixels > 0

  // Compares bounding boxes, not single pixels. The bounds are inclusive, so rows covering 10 to
  // 19 and 20 to 29 are apart, while 10 to 20 and 20 to 29 overlap. An object that draws nothing
  // overlaps nothing.
  bool Overlaps(const Footprint& o) const {
    return pixels > 0 && o.pixels > 0 && left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

// Renders the screen once more without the object and compares it with the given frame. The object
// must be active when this is called and already be in that frame, because it is switched on again
// at the end. Parts covered by something else change no pixel and so do not count.
Footprint FootprintOf(engine::GameObject& go, const ui::Frame& shown) {
  go.SetActive(false);
  const ui::Frame hidden = ui::SoftwareRenderer::Render(1);
  go.SetActive(true);
  Footprint f;
  // Left and top start past the far edges so that the first changed pixel replaces them.
  f.left = shown.width;
  f.top = shown.height;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      // Three bytes per pixel, row by row: in a frame 100 wide, x = 2 and y = 1 start at (100 + 2)
      // * 3 = 306.
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) + static_cast<std::size_t>(x)) * 3;
      if (std::equal(shown.rgb.data() + i, shown.rgb.data() + i + 3, hidden.rgb.data() + i)) continue;
      ++f.pixels;
      f.left = std::min(f.left, x);
      f.top = std::min(f.top, y);
      f.right = std::max(f.right, x);
      f.bottom = std::max(f.bottom, y);
    }
  return f;
}

class RaceView : public ::testing::Test {
 protected:
  // A one-lap race run until every car has its result row under the end panel.
  void RaceToTheEnd(int playerCount) {
    w.data().playerCount = playerCount;
    w.data().laps = 1;
    w.data().PlayerName = "Wwwwwwwwwwwwwwww";  // a name at its longest
    w.Load(content::kCityMapIndex);
    w.Autopilot();
    // A fatal assertion needs a function returning void and leaves only this helper.
    ASSERT_TRUE(w.world.Until([&] { return w.manager()->finishers() == playerCount; }, 60 * 240));
  }

  RaceSceneWorld w;
};

// Takes one picture of the finished screen and measures each control, row and label against it.
// The longest name and the largest field together make the tightest layout.
TEST_F(RaceView, EveryRowOfTheLargestFieldIsReadableOnTheEndPanel) {
  constexpr int kLargestField = 10;  // nine opponents and the player
  RaceToTheEnd(kLargestField);
  ASSERT_TRUE(w.hud()->gameFinishPanel->activeSelf());
  const ui::Frame shown = ui::SoftwareRenderer::Render(1);

  std::vector<Footprint> controls;
  // Hidden buttons are skipped because they add no pixels, and because measuring a button would
  // leave it switched on.
  for (auto& button : engine::FindObjectsOfType<ui::Button>())
    if (button->gameObject().activeInHierarchy()) controls.push_back(FootprintOf(button->gameObject(), shown));
  ASSERT_GE(controls.size(), 2u) << "Continue and Share";

  auto& holder = w.hud()->raceEndDataHolder->transform();
  ASSERT_EQ(holder.childCount(), kLargestField);
  std::vector<Footprint> rows;
  for (int i = 0; i < kLargestField; ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    auto& row = holder.GetChild(i).gameObject();
    const Footprint f = FootprintOf(row, shown);
    ASSERT_GT(f.pixels, 0) << "the row is drawn";
    // A row cut off at the bottom would reach the last pixel line, so that line has to stay free.
    EXPECT_LT(f.bottom, shown.height - 1) << "the row ends above the screen's edge";
    for (const Footprint& c : controls) EXPECT_FALSE(f.Overlaps(c)) << "a control lies over the row";
    // Compared with the rows before it only, which covers each pair once.
    for (const Footprint& r : rows) EXPECT_FALSE(f.Overlaps(r)) << "rows overlap";
    const auto item = row.GetComponent<game::RaceEndItem>();
    // Text alone is not enough: a label that is set but hidden, covered or off the screen has no
    // footprint.
    for (const auto& label : {item->position, item->playername, item->time, item->reward}) {
      EXPECT_FALSE(label->text.empty());
      EXPECT_GT(FootprintOf(label->gameObject(), shown).pixels, 0) << label->gameObject().name() << " shows";
    }
    rows.push_back(f);
  }
}

TEST_F(RaceView, PlayersSpeedEffectShowsFromItsThresholdWhileRacing) {
  constexpr int kCars = 4;
  w.data().playerCount = kCars;
  w.data().laps = 1;
  w.Load(content::kCityMapIndex);
  w.Autopilot();
  for (const auto& car : w.manager()->vehicles) ASSERT_TRUE(car->speedEffect) << "from the car's template";
  const auto speed = [](const game::Vehicle& car) { return car.GetComponent<vehicle::CarController>()->speed(); };
  // Every frame, each car's effect against its speed, until the whole field is in.
  int shownFast = 0, hiddenSlowRacing = 0, hiddenFastFinished = 0, mismatches = 0;
  ASSERT_TRUE(w.world.Until(
      [&] {
        for (const auto& car : w.manager()->vehicles) {
          const bool shown = car->speedEffect->activeSelf();
          const bool fast = speed(*car) >= car->speedForFX;
          // Compares the effect with the full rule in each frame: the player's car, racing, at or
          // above its own threshold. AI cars take part in this check but not in the counters
          // below.
          mismatches += shown != (!car->isAI && car->racing && fast) ? 1 : 0;
          if (car->isAI) continue;
          shownFast += shown ? 1 : 0;
          hiddenSlowRacing += car->racing && !fast && !shown ? 1 : 0;
          // A lap above zero tells a car that has finished from one that has not started yet, as
          // neither is racing.
          hiddenFastFinished += !car->racing && car->lap > 0 && fast && !shown ? 1 : 0;
        }
        return w.manager()->finishers() == kCars;
      },
      60 * 240));
  EXPECT_EQ(mismatches, 0) << "shown exactly on the player's car, racing at or above its threshold";
  // These three prove that the race really went through each situation; without them, zero
  // mismatches could also come from a car that never got fast.
  EXPECT_GT(shownFast, 0) << "above the threshold";
  EXPECT_GT(hiddenSlowRacing, 0) << "below it, racing";
  EXPECT_GT(hiddenFastFinished, 0) << "above it, finished";
}

// The opponents' difficulty rewrites the waypoints' speeds for the AI drivers; the player's
// autopilot drives on the track's own, so its pace is the same at every difficulty.
TEST_F(RaceView, PlayersAutopilotKeepsToTheTracksOwnSpeeds) {
  // Taken from the map's content and not from a loaded scene, where the difficulty has already
  // changed the waypoints.
  const std::vector<float> own = content::TrackTargetSpeeds(content::kCityMapIndex);
  EXPECT_TRUE(content::TrackTargetSpeeds(0).empty()) << "no map";
  for (auto difficulty : {game::Difficulty::Easy, game::Difficulty::Medium, game::Difficulty::Hard}) {
    SCOPED_TRACE(game::Str(difficulty));
    // A new world for each difficulty, so the speeds rewritten for one do not become the starting
    // point of the next.
    RaceSceneWorld race;
    race.data().difficulty = difficulty;
    race.Load(content::kCityMapIndex);
    race.Autopilot();
    const auto& waypoints = race.player()->waypointsContainer->waypoints;
    ASSERT_EQ(own.size(), waypoints.size());
    const auto driver = race.player()->GetComponent<vehicle::AIDriver>();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->targetSpeeds, own);
    // Counts the waypoints slowed for the AI drivers. Easy and Medium lower each one, Hard lowers
    // none, and the player's driver holds the unchanged list in all three cases.
    int slower = 0;
    for (size_t i = 0; i < own.size(); ++i) slower += waypoints[i]->targetSpeed < own[i] ? 1 : 0;
    EXPECT_EQ(slower, difficulty == game::Difficulty::Hard ? 0 : static_cast<int>(own.size()))
        << "the AI drivers' speeds";
  }
}

TEST_F(RaceView, RosterCarsMarkThemselvesOnTheMinimap) {
  // Each roster car in turn as the player's, against AI cars drawn around it.
  const auto roster = content::PlayerVehiclesAsset();
  for (const auto& entry : roster->availableVehicles) {
    SCOPED_TRACE(entry.vehicleName);
    const auto car = engine::TemplateAsset(*entry.SinglePlayerPrefab)->GetComponent<game::Vehicle>();
    ASSERT_TRUE(car);
    for (const auto& part : {car->speedEffect, car->red, car->green}) {
      ASSERT_TRUE(part);
      // Each part has to be a direct child of its car, so it moves with that car and not with
      // another.
      EXPECT_EQ(part->transform().parent(), &car->transform()) << part->name();
    }
    EXPECT_NE(car->red, car->green);
  }
  w.data().playerCount = 6;
  w.Load(content::kSnowMapIndex);
  // No time is run after the load, so the cars are still on the grid. The red icon marks AI cars
  // and the green one the player's, never both at once.
  for (const auto& car : w.manager()->vehicles) {
    EXPECT_EQ(car->red->activeSelf(), car->isAI) << car->RacerName;
    EXPECT_EQ(car->green->activeSelf(), !car->isAI) << car->RacerName;
    EXPECT_FALSE(car->speedEffect->activeSelf()) << "still on the grid";
  }
}

}  // namespace
}  // namespace race_test
