// Text, shapes and the race world as the window and screen captures draw them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "WindowFixture.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/Build.h"
#include "ui/Font.h"
#include "ui/InputField.h"
#include "ui/SoftwareRenderer.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "window/RaceView.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;

// Draws text, shapes, the race view and whole widget screens into frames in memory and checks
// single pixels or counts of them. The lower tests put a canvas over a black frame and draw on it
// directly. The race view finds its car through the follow camera's target, so those tests set up
// a car and a camera before drawing. The screen tests register a backdrop, model painter or font
// for a world and then let the software renderer compose everything.
std::shared_ptr<ui::Font> DefaultFont() { return ui::Font::LoadFrom(ui::Font::DefaultFolder()); }

// The sizes are widened before multiplying, so the product is not computed in int. All zeros is
// black, which Ink counts as empty.
ui::Frame Blank(int w, int h) {
  ui::Frame f;
  f.width = w;
  f.height = h;
  f.rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
  return f;
}

// Pixels in a rectangle that are not black.
int Ink(const ui::Frame& f, engine::Rect r) {
  int n = 0;
  // The right and bottom edges are excluded, so adjoining rectangles share no pixel: y 100 with
  // height 22 covers rows 100 to 121, and the next one starts at 122.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const auto c = f.At(x, y);
      if (c.r + c.g + c.b > 0) ++n;
    }
  return n;
}

TEST(WindowFont, UnreadableFilesGiveNoFont) {
  support::TempDir dir;
  const auto real = ui::Font::DefaultFolder() / ui::Font::kRegularFile;
  std::ifstream in(real, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Makes sure that the first 4096 bytes really are a cut font and not the whole file.
  ASSERT_GT(bytes.size(), 4096u);
  // Broken in different ways: no data, no font at all, a valid start whose tables are cut off, and
  // a real 12-byte header followed by four 0xff bytes where the table records begin.
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty.ttf", ""},
      {"text.ttf", std::string(200, 'x')},
      {"cut.ttf", bytes.substr(0, 4096)},  // the directory names tables past the end
      {"header.ttf", bytes.substr(0, 12) + std::string(4, '\xff')},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Load opens it.
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.content;
    EXPECT_EQ(ui::Font::Load({dir.path() / c.name}), nullptr) << c.name;
  }
  // The first path is the regular style and is required; a good font in second place does not make
  // up for it.
  EXPECT_EQ(ui::Font::Load({dir.path() / "missing.ttf", real}), nullptr);
  const auto plain = ui::Font::Load({real, dir.path() / "missing.ttf", dir.path() / "cut.ttf"});
  ASSERT_NE(plain, nullptr) << "the other styles fall back to regular";
  // Bold italic was asked for, but its files were missing or cut, so the glyph has to be the same
  // as the regular one.
  EXPECT_EQ(plain->Get('R', 20, true, true).coverage, plain->Get('R', 20, false, false).coverage);
}

TEST(WindowText, GlyphsAreSmoothedBoldIsHeavierItalicSlantsAndLinesWrap) {
  const auto font = DefaultFont();
  ASSERT_TRUE(font);
  ui::Frame frame = Blank(400, 200);
  // The canvas draws into the frame it is given, so the three writes below share one picture:
  // regular at the top left, bold at y 50 and italic from x 200.
  ui::Canvas canvas(frame, 1, font.get());
  canvas.Write({0, 0, 400, 40}, {ui::TextRun{"Race", engine::Color::White()}}, 28, ui::TextAlign::Left);
  canvas.Write({0, 50, 400, 40}, {ui::TextRun{"Race", engine::Color::White(), true}}, 28, ui::TextAlign::Left);
  canvas.Write({200, 0, 200, 40}, {ui::TextRun{"Race", engine::Color::White(), false, true}}, 28, ui::TextAlign::Left);
  ui::Frame upright = Blank(400, 200);
  ui::Canvas(upright, 1, font.get())
      .Write({200, 0, 200, 40}, {ui::TextRun{"Race", engine::Color::White()}}, 28, ui::TextAlign::Left);
  EXPECT_NE(frame.rgb, upright.rgb) << "italic runs are slanted";
  // Smoothing gives the glyph edges many in-between shades, whereas hard edges would give only
  // two.
  EXPECT_GT(Shades(frame, {0, 0, 200, 40}), 8);
  // Bold has to cover at least a tenth more pixels than the same word in regular.
  EXPECT_GT(Ink(frame, {0, 50, 200, 40}), Ink(frame, {0, 0, 200, 40}) * 1.1);
  // Two words in a rectangle narrower than both: the second goes on the next line.
  const float both = canvas.Measure({ui::TextRun{"Quit Race", engine::Color::White()}}, 20);
  // If both words fitted in 60 pixels there would be nothing to wrap, and the checks below would
  // prove nothing.
  ASSERT_GT(both, 60);
  canvas.Write({0, 100, 60, 100}, {ui::TextRun{"Quit Race", engine::Color::White()}}, 20, ui::TextAlign::Left);
  EXPECT_GT(Ink(frame, {0, 100, 60, 22}), 0);
  EXPECT_GT(Ink(frame, {0, 122, 60, 22}), 0);
  // No glyph may run past the rectangle's right edge at x 60.
  EXPECT_EQ(Ink(frame, {60, 100, 340, 100}), 0);
}

TEST(WindowText, BrokenRectanglesAndSizesDrawNothingOrStayInside) {
  const auto font = DefaultFont();
  ASSERT_TRUE(font);
  ui::Frame frame = Blank(64, 36);
  ui::Canvas canvas(frame, 1, font.get());
  // Converting NaN or a value beyond int's range to int is undefined in C++, so such coordinates
  // have to be caught before they become pixel positions.
  const engine::Rect rects[] = {{NAN, 0, 10, 10}, {1e30f, 1e30f, 10, 10}, {-1e9f, 0, 10, 10}, {0, 0, NAN, NAN}};
  for (const auto& r : rects)
    canvas.Write(r, {ui::TextRun{"Wide text", engine::Color::White()}}, 14, ui::TextAlign::Center);
  // A size of 1 << 30 is 1073741824 pixels, for which no glyph bitmap could be allocated.
  canvas.Write({0, 0, 64, 36}, {ui::TextRun{"X", engine::Color::White()}}, 1 << 30, ui::TextAlign::Right);
  const engine::Vec2 broken[] = {{0, 0}, {NAN, 5}, {5, 5}};
  canvas.FillConvex(broken, engine::Color::White());
  SUCCEED();  // no crash, no write outside the frame (the sanitizer build checks)
}

TEST(WindowShapes, ConvexFillsCoverTheInsideOnly) {
  ui::Frame frame = Blank(100, 100);
  ui::Canvas canvas(frame, 1);
  // The diamond reaches 40 pixels from (50, 50), counted as |dx| + |dy|. The points (15, 15) and
  // (85, 85) are inside its bounding box but 70 away by that measure, so filling the box would be
  // caught.
  const engine::Vec2 diamond[] = {{50, 10}, {90, 50}, {50, 90}, {10, 50}};
  canvas.FillConvex(diamond, {1, 0, 0, 1});
  EXPECT_EQ(frame.At(50, 50).r, 1);
  EXPECT_EQ(frame.At(15, 15).r, 0);
  EXPECT_EQ(frame.At(85, 85).r, 0);
  // Four pixels thick around y 95, the line covers about 93 to 97 and leaves row 90 alone.
  canvas.Line({0, 95}, {100, 95}, 4, {0, 1, 0, 1});
  EXPECT_EQ(frame.At(50, 95).g, 1);
  EXPECT_EQ(frame.At(50, 90).g, 0);
}

// A world with one painted car that a follow camera targets. The paint is on a child object, so
// the view has to look below the car's root to find its colour.
class RaceViewTest : public ::testing::Test {
 protected:
  support::TestWorld world;
  engine::Ref<vehicle::CarController> car;
  static constexpr engine::Color kPaint{0.9f, 0.1f, 0.6f, 1};

  void SetUp() override {
    auto go = engine::CreateGameObject("Car");
    go->AddComponent<engine::Rigidbody>();
    car = go->AddComponent<vehicle::CarController>();
    auto body = engine::CreateGameObject("Body", &go->transform())->AddComponent<engine::Renderer>();
    body->sharedMaterial = std::make_shared<engine::Material>(engine::Material{"Paint", kPaint});
    engine::CreateGameObject("Camera")->AddComponent<vehicle::FollowCamera>()->SetTarget(car);
    world.Frames(1);
  }

  // A wall 10 m to the car's right.
  void WallOnTheRight() {
    // The wall takes its place and heading from the car's current pose, so the car has to be moved
    // first. It is 1 m thick and 30 m long, running parallel to the car.
    auto wall = engine::CreateGameObject("Wall");
    wall->transform().SetPositionAndRotation(car->transform().position() + car->transform().right() * 10,
                                             car->transform().rotation());
    wall->AddComponent<engine::BoxCollider>()->size = {1, 2, 30};
    world.Frames(1);
  }
};

TEST_F(RaceViewTest, TheFollowedCarIsAtTheAnchorAndTheViewTurnsWithIt) {
  // Away from the origin and turned by 90 degrees, so a view that ignored the car's position or
  // heading would fail.
  car->transform().SetPositionAndRotation({100, 0, -40}, engine::Quat::Euler(0, 90, 0));
  world.Frames(200);  // the camera settles behind the car
  WallOnTheRight();
  window::RaceView view([](const engine::GameObject&) { return std::string("Ada"); });
  ui::Frame frame = Blank(1280, 720);
  const auto font = DefaultFont();
  ui::Canvas canvas(frame, 1, font.get());
  ASSERT_TRUE(view.Draw(canvas));
  // The anchor is a fraction of the screen's height, and 640 is the middle of the 1280 pixel
  // width.
  const auto at = frame.At(640, static_cast<int>(720 * view.anchor.y) + 7);
  EXPECT_NEAR(at.r, kPaint.r, 0.01);
  EXPECT_NEAR(at.b, kPaint.b, 0.01);
  // The wall shows to the right of the car however the car faces.
  const auto right = frame.At(640 + static_cast<int>(10 * view.pixelsPerMetre), static_cast<int>(720 * view.anchor.y));
  EXPECT_NEAR(right.r, window::RaceView::kWall.r, 0.01);
  // The mirrored point must show bare ground, which rules out a view with left and right swapped.
  const auto left = frame.At(640 - static_cast<int>(10 * view.pixelsPerMetre), static_cast<int>(720 * view.anchor.y));
  EXPECT_NEAR(left.g, window::RaceView::kGround.g, 0.01);
  // The name is written above the car.
  EXPECT_GT(Ink(frame, {600, 720 * view.anchor.y - 45, 80, 25}), 20);
}

TEST_F(RaceViewTest, ScreenCapturesShowTheRaceUnderTheWidgets) {
  ui::SoftwareRenderer::SetBackdrop(world.world(), [](ui::Canvas& c) { window::RaceView().Draw(c); });
  ui::MakePanel("Hud", nullptr, {0, 0, 100, 100}, engine::Color{0, 0, 1, 1});
  world.Frames(1);
  const ui::Frame frame = ui::SoftwareRenderer::Render(1);
  // The panel is opaque and drawn after the backdrop, so its exact colour has to come through.
  EXPECT_EQ(frame.At(50, 50), (engine::Color{0, 0, 1, 1}));
  // 720 * 0.62 is 446.4, cut to 446, plus 7 gives row 453.
  const auto at = frame.At(640, static_cast<int>(720 * 0.62f) + 7);
  EXPECT_NEAR(at.r, kPaint.r, 0.01);
}

TEST(RaceViewShowroom, DisplayCarsAreDrawnOnTheirStageAmongTheWidgets) {
  support::TestWorld world;
  window::RaceView view;
  // The painter holds the view by reference, so the view has to live as long as anything is
  // rendered.
  ui::SoftwareRenderer::SetModelPainter(
      world.world(), [&](ui::Canvas& c, const engine::Renderer& body, engine::Rect r) { view.DrawModel(c, body, r); });
  constexpr engine::Color kPaint{0.2f, 0.8f, 0.3f, 1};
  auto panel = ui::MakePanel("Garage", nullptr, {100, 100, 400, 300}, engine::Color{0.1f, 0.1f, 0.1f, 1});
  // The stage is a plain object under the panel, not a widget, and the car model hangs below it.
  auto stage = engine::CreateGameObject("Stage", &panel->transform());
  auto model = engine::CreateGameObject("Model", &stage->transform());
  auto body = engine::CreateGameObject("Body", &model->transform())->AddComponent<engine::Renderer>();
  body->sharedMaterial = std::make_shared<engine::Material>(engine::Material{"Paint", kPaint});
  ui::MakePanel("Cover", nullptr, {0, 0, 120, 720}, engine::Color{0, 0, 1, 1});  // a later root covers the left
  world.Frames(1);
  const ui::Frame frame = ui::SoftwareRenderer::Render(1);
  // The panel's middle: 100 + 400 / 2 = 300 across and 100 + 300 / 2 = 250 down.
  const auto at = frame.At(300, 250);  // on the panel, at the stage's middle
  EXPECT_NEAR(at.r, kPaint.r, 0.01);
  EXPECT_NEAR(at.g, kPaint.g, 0.01);
  EXPECT_NEAR(at.b, kPaint.b, 0.01);
  // At x 110 the panel (from 100) and the cover (up to 120) overlap, and the later root wins.
  EXPECT_EQ(frame.At(110, 250), (engine::Color{0, 0, 1, 1}));
  stage->SetActive(false);
  world.Frames(1);
  EXPECT_NE(ui::SoftwareRenderer::Render(1).At(300, 250), frame.At(300, 250)) << "a hidden stage shows nothing";
}

TEST(WindowField, TheSelectedFieldShowsACaretAfterItsText) {
  support::TestWorld world;
  ui::SoftwareRenderer::SetFont(world.world(), DefaultFont());
  auto field = ui::MakeInputField("Name", nullptr, {0, 0, 200, 30});
  field->SetTextWithoutNotify("Ab");
  world.Frames(1);  // the caret's blink starts lit
  ui::Frame probe = Blank(10, 10);
  // The text starts 6 pixels in, and its width is measured at size 14. The small probe frame only
  // serves to make a canvas for measuring.
  const float textEnd = 6 + ui::Canvas(probe, 1, DefaultFont().get()).Measure({ui::TextRun{"Ab", {}}}, 14);
  const int caretX = static_cast<int>(textEnd) + 1;
  EXPECT_EQ(ui::SoftwareRenderer::Render(1).At(caretX, 15), engine::Color::White());
  // No frame runs between this and the capture, so the blink is still in its lit phase.
  field->Select();
  const auto lit = ui::SoftwareRenderer::Render(1).At(caretX, 15);
  EXPECT_LT(lit.r, 0.2f);
}

TEST(RaceViewEmpty, WithoutAFollowedCarNothingIsDrawn) {
  support::TestWorld world;
  // The camera exists but was never given a target, so Draw has to report false and leave the
  // frame black.
  engine::CreateGameObject("Camera")->AddComponent<vehicle::FollowCamera>();
  ui::Frame frame = Blank(64, 36);
  ui::Canvas canvas(frame, 1);
  EXPECT_FALSE(window::RaceView().Draw(canvas));
  EXPECT_EQ(Ink(frame, {0, 0, 64, 36}), 0);
}

}  // namespace
}  // namespace windowtest
