// The game in a window without a display, played through synthetic window events.
#include <SDL.h>

#include <cmath>
#include <sstream>

#include "WindowFixture.h"
#include "content/menu/MainMenuScene.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "race/GameplayMenuController.h"
#include "race/SceneInitializer.h"
#include "racer/HeadlessRound.h"
#include "ui/InputField.h"
#include "vehicle/VehicleSceneManager.h"

namespace windowtest {
namespace {

namespace names = content::menu;
using racer::ScriptedPlayer;

// Plays the whole game through its window loop and checks both the drawn frame and the state of
// the scene. Each session test calls Open first; after that a scripted player clicks, types and
// holds keys, and the game advances frame by frame. Scene state reached through statics is read
// inside world.Run. The last tests take away the font, the sound device or the display, by path or
// environment variable, and check the messages that follow.
void ExpectColour(const ui::Frame& f, float x, float y, engine::Color c, float tolerance = 0.02f) {
  const auto got = f.At(static_cast<int>(x), static_cast<int>(y));
  EXPECT_NEAR(got.r, c.r, tolerance) << x << "," << y;
  EXPECT_NEAR(got.g, c.g, tolerance) << x << "," << y;
  EXPECT_NEAR(got.b, c.b, tolerance) << x << "," << y;
}

// Steps through three values per pixel and counts a pixel once however many of its channels
// differ. It stops at the shorter frame, so a difference in size is not reported.
int Differing(const ui::Frame& a, const ui::Frame& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
  return n;
}

// Heading change in degrees, positive to the right (clockwise seen from above).
float TurnedRight(engine::Vec3 from, engine::Vec3 to) {
  // The cross and dot products over x and z give a signed angle between -180 and 180; height is
  // ignored. From (0, 0, 1) to (1, 0, 0) they are 1 and 0, so the result is 90, a right turn.
  return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z) * engine::kRad2Deg;
}

engine::Color PaintOf(const engine::GameObject& car) {
  // The car must have a renderer at or below its root, since the result is used unchecked. A
  // material of its own takes precedence over the shared one.
  const auto renderer = car.GetComponentInChildren<engine::Renderer>();
  return renderer->hasOwnMaterial() ? renderer->material()->color : renderer->sharedMaterial->color;
}

TEST_F(WindowSession, APlayerEntersANameStartsARaceAndSteers) {
  Open();
  auto& world = game_->world();
  ASSERT_TRUE(player_->Until(ScriptedPlayer::InMainMenu, 600));
  player_->Frames(2);

  // First launch: the name field is clicked, typed into (a slip mended with backspace), saved.
  ASSERT_TRUE(player_->Click(names::kNameInput));
  player_->Type("Adax");
  // Removes the x, so the field should hold "Ada" when it is read below.
  player_->Key(SDLK_BACKSPACE, true);
  player_->Frames(1);
  const auto field = world.Run([] { return ui::EventSystem::currentSelected().As<ui::InputField>(); });
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "Ada");
  ASSERT_TRUE(player_->Click(names::kSaveNameButton));
  EXPECT_EQ(world.Run([] { return game::GameManager::Instance->gameData->PlayerName; }), "Ada");
  player_->Frames(2);

  // The main menu's Play button in its colour at its place, its label in smoothed glyphs.
  const auto play = player_->Find(names::kPlayButton);
  ASSERT_TRUE(play);
  // Four pixels in from the corner shows the button's background, clear of its label.
  ExpectColour(game_->frame(), play->x + 4, play->y + 4, {0.25f, 0.25f, 0.3f, 1});
  EXPECT_GT(Shades(game_->frame(), *play), 6) << "a label drawn as blocks has two shades";

  ASSERT_TRUE(player_->Click(names::kPlayButton));
  ASSERT_TRUE(player_->Click(names::kSinglePlayerButton));
  ASSERT_TRUE(player_->Click(names::kRaceButton));
  ASSERT_TRUE(player_->Until(ScriptedPlayer::Racing, 20 * 60));

  const auto car = world.Run([] { return vehicle::VehicleSceneManager::ActivePlayerCar(); });
  ASSERT_TRUE(car);
  const auto init = world.Run([] { return game::SceneInitializer::Instance.Get(); });
  // The followed car sits in its paint just under the screen's middle.
  player_->Until([&] { return car->canControl; }, 5 * 60);
  player_->Frames(1);
  // A copy, because the game's own frame is drawn over as the game goes on, and this one is
  // compared with a later frame.
  const ui::Frame atStart = game_->frame();
  // 0.62 * 720 + 7 is 453.4, which ExpectColour cuts to row 453.
  ExpectColour(atStart, 640, 0.62f * 720 + 7, PaintOf(car->gameObject()), 0.03f);

  // The up arrow holds the throttle control: the car drives off and the world scrolls by.
  const engine::Vec3 start = car->transform().position();
  player_->Key(SDLK_UP, true);
  player_->Frames(90);
  EXPECT_FLOAT_EQ(init->throttle->value(), 1);
  EXPECT_GT(engine::Vec3::Distance(car->transform().position(), start), 5);
  EXPECT_GT(car->speed(), 10);
  EXPECT_GT(Differing(atStart, game_->frame()), 5000);
  // The world has scrolled but the car is still drawn at the same spot, because the view follows
  // it.
  ExpectColour(game_->frame(), 640, 0.62f * 720 + 7, PaintOf(car->gameObject()), 0.03f);

  // D steers right while held.
  const engine::Vec3 heading = car->transform().forward();
  // The up arrow is still down, so the car keeps driving while it turns.
  player_->Key(SDLK_d, true);
  player_->Frames(30);
  EXPECT_FLOAT_EQ(init->steerRight->value(), 1);
  EXPECT_GT(TurnedRight(heading, car->transform().forward()), 5);
  player_->Key(SDLK_d, false);
  player_->Key(SDLK_UP, false);
  // The releases take effect when a frame handles them, so one has to run before the values are
  // read.
  player_->Frames(1);
  EXPECT_FLOAT_EQ(init->steerRight->value(), 0);
  EXPECT_FLOAT_EQ(init->throttle->value(), 0);

  // Escape opens the pause menu and closes it again.
  const auto menu = world.Run([] { return engine::FindObjectOfType<game::GameplayMenuController>(); });
  ASSERT_TRUE(menu);
  player_->Key(SDLK_ESCAPE, true);
  // Released again at once, so that the next Escape counts as a fresh press.
  player_->Key(SDLK_ESCAPE, false);
  player_->Frames(2);
  EXPECT_TRUE(menu->pauseMenuPanel->activeSelf());
  player_->Key(SDLK_ESCAPE, true);
  player_->Key(SDLK_ESCAPE, false);
  player_->Frames(2);
  EXPECT_FALSE(menu->pauseMenuPanel->activeSelf());
}

TEST_F(WindowSession, ClosingTheWindowEndsTheGame) {
  Open();
  EXPECT_TRUE(game_->Frame());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The event goes through SDL's own queue, where the next Frame picks it up and returns false to
  // end the loop.
  SDL_PushEvent(&quit);
  EXPECT_FALSE(game_->Frame());
}

TEST_F(WindowSession, AMissingFontFallsBackToBlocksWithOneWarning) {
  Open(data_.path() / "no-fonts-here");
  ASSERT_TRUE(player_->Until(ScriptedPlayer::InMainMenu, 600));
  player_->Frames(2);
  ASSERT_TRUE(player_->Click(names::kNameInput));
  player_->Type("Ada");
  const auto field = player_->Find(names::kNameInput);
  ASSERT_TRUE(field);
  // Blocks have no smoothed edges, so a larger number would mean that real glyphs were drawn.
  EXPECT_LE(Shades(game_->frame(), *field), 3) << "the field, its text blocks and the caret only";
  const std::string log = log_.str();
  const std::string warning = "warning: Font " + (data_.path() / "no-fonts-here" / "DejaVuSans.ttf").string() +
                              " could not be read: text is shown as blocks\n";
  EXPECT_NE(log.find(warning), std::string::npos) << log;
  // The first and last place found are the same only if the warning occurs once; the check before
  // rules out that both are npos.
  EXPECT_EQ(log.find(warning), log.rfind(warning)) << "warned once";
}

TEST_F(WindowSession, WithoutASoundDeviceTheGamePlaysSilentlyAfterOneWarning) {
  // Has to come before Open, because SDL reads the variable when its audio starts.
  DriverScope noSound("SDL_AUDIODRIVER", "no-such-sound");
  Open();
  EXPECT_FALSE(game_->audio().open());
  player_->Frames(3);
  const std::string log = log_.str();
  const auto first = log.find("warning: No audio device");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(first, log.rfind("warning: No audio device"));
}

TEST(WindowDisplay, WithoutADisplayTheGameSaysSoOnceAndExitsWithTwo) {
  const struct {
    const char* what;
    const char* driver;
  } cases[] = {
      {"no display and no driver asked for", nullptr},
      {"a driver that does not exist", "no-such-display"},
  };
  for (const auto& c : cases) {
    // With both display variables cleared, SDL finds neither an X11 nor a Wayland screen, even on
    // a machine that has one.
    DriverScope x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", c.driver);
    support::TempDir data;
    racer::RoundOptions options;
    options.dataDir = data.path();
    std::ostringstream out, err;
    EXPECT_EQ(racer::RunWindowed(options, out, err, nullptr), 2) << c.what;
    const std::string message = err.str();
    // One newline means the message is a single line. It has to name the option that works without
    // a display, and nothing may go to the normal output.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.what << ": " << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << c.what << ": " << message;
    EXPECT_TRUE(out.str().empty()) << c.what;
  }
}

}  // namespace
}  // namespace windowtest
