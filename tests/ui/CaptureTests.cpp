/*
 * Tests screenshots written as JPEG files and the software renderer that turns the UI into pixels.
 * The capture tests ask for a shot, step the world's frames, then look at the disk, the pending
 * count and the error log. A request only finishes as frames advance, so the order is request,
 * step, check. The renderer tests leave the disk alone: they build panels, images or text, render
 * at a multiple of the screen size and probe single pixels. Sizes of written files come from the
 * JPEG header itself, so the picture never has to be decoded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

namespace fs = std::filesystem;

namespace {

// The expected sizes below follow from these: a multiple of 1 gives 64 by 36 and a multiple of 2
// gives 128 by 72.
engine::WorldConfig SmallScreen() {
  engine::WorldConfig config;
  config.screenWidth = 64;
  config.screenHeight = 36;
  return config;
}

struct JpegSize {
  int width, height;
  bool operator==(const JpegSize&) const = default;
};

// Size from the frame header of a complete baseline JPEG (start and end markers present).
std::optional<JpegSize> ReadJpegSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  // The length test has to come first, because b.size() - 2 would wrap around on an empty file. A
  // missing file also reads as empty, so it yields no size instead of an exception.
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[b.size() - 2] != 0xFF || b.back() != 0xD9) return {};
  // Starts behind the two-byte start marker and hops from segment to segment. The bound covers b[i
  // + 8], the furthest byte read below.
  for (std::size_t i = 2; i + 9 < b.size();) {
    if (b[i] != 0xFF) return {};
    const int marker = b[i + 1];
    // Big-endian, and the length counts its own two bytes but not the marker, hence the step of 2
    // + length. Bytes 00 10 mean 16, so the next segment begins 18 bytes on.
    const std::size_t length = static_cast<std::size_t>(b[i + 2]) << 8 | b[i + 3];
    // Height is stored before width. For a 128 by 72 picture, b[i + 5] and b[i + 6] hold 00 48,
    // and b[i + 7] and b[i + 8] hold 00 80.
    if (marker == 0xC0) return JpegSize{(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
    i += 2 + length;
  }
  return {};
}

// Looks at the folder's direct entries only and matches ".tmp" anywhere in the name. The folder
// must exist, since directory_iterator throws otherwise.
bool HasTemporaryFiles(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
  return false;
}

class UiCapture : public ::testing::Test {
 protected:
  support::TestWorld world{SmallScreen()};
};

TEST_F(UiCapture, FileAppearsAtTheEndOfALaterFrameAtTheSizeMultiple) {
  ui::MakePanel("Result", nullptr, {8, 8, 32, 16}, engine::Color{1, 0, 0, 1});
  const fs::path file = engine::Application::persistentDataPath() / "RaceResult.jpeg";
  ui::ScreenCapture::CaptureScreenshot("RaceResult.jpeg", 2);
  EXPECT_FALSE(fs::exists(file));
  world.Frames(1);  // drawn at the end of this frame
  // Drawn is not yet written: the request stays pending until the file is in place one frame
  // later.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ui::ScreenCapture::pendingCount(), 1);
  world.Frames(1);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(ReadJpegSize(file), (JpegSize{128, 72}));
  EXPECT_EQ(ui::ScreenCapture::pendingCount(), 0);
  EXPECT_FALSE(HasTemporaryFiles(world.dataDir()));
}

// Captures the way a result screen does: after the frame is drawn, then polls for the file.
class Capturer : public engine::Component {
 public:
  // The starting values are chosen to fail: -1 means the file was never seen, and true makes the
  // check for false fail if the routine never got as far as asking.
  int requestFrame = -1;
  int seenFrame = -1;
  bool existedAtRequest = true;

 protected:
  void Start() override { StartCoroutine(Capture()); }

 private:
  engine::Routine Capture() {
    co_await engine::WaitForEndOfFrame();
    ui::ScreenCapture::CaptureScreenshot("polled.jpeg", 2);
    const fs::path file = engine::Application::persistentDataPath() / "polled.jpeg";
    requestFrame = engine::Time::frameCount();
    existedAtRequest = fs::exists(file);
    // Named: g++ 12 destroys a capturing lambda temporary twice inside co_await.
    std::function<bool()> written = [file] { return fs::exists(file); };
    co_await engine::WaitUntil(written);
    seenFrame = engine::Time::frameCount();
  }
};

TEST_F(UiCapture, RequestFromAnEndOfFrameRoutineLandsInALaterFrame) {
  auto capturer = engine::CreateGameObject("Share")->AddComponent<Capturer>();
  // Stops the test if the file never shows up, as comparing the frame numbers would then mean
  // nothing.
  ASSERT_TRUE(world.Until([&] { return capturer->seenFrame >= 0; }, 10));
  EXPECT_FALSE(capturer->existedAtRequest);
  EXPECT_GT(capturer->seenFrame, capturer->requestFrame);
}

TEST_F(UiCapture, SizeMultipleBelowOneTakesTheScreenSize) {
  // A multiple of 0 would give an empty picture, so it has to count as 1.
  ui::ScreenCapture::CaptureScreenshot("one.jpeg", 0);
  world.Frames(2);
  EXPECT_EQ(ReadJpegSize(world.dataDir() / "one.jpeg"), (JpegSize{64, 36}));
}

TEST_F(UiCapture, OnlyBareFileNamesAreWritten) {
  // Each name is refused at the call itself. The last one needs its explicit length of 10, because
  // a plain literal would end at the zero byte and become the valid name "shot".
  const std::string names[] = {"",
                               ".",
                               "..",
                               "../escape.jpeg",
                               "sub/shot.jpeg",
                               "/tmp/abs.jpeg",
                               "back\\slash.jpeg",
                               std::string("shot\0.jpeg", 10)};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // Cleared for each name, so that the one error counted below belongs to this name.
    world->log().Clear();
    ui::ScreenCapture::CaptureScreenshot(name, 1);
    EXPECT_EQ(ui::ScreenCapture::pendingCount(), 0);
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  }
  // Frames are run although nothing is pending, to show that nothing reaches the disk later
  // either. "shot" is what the last name would become if it were cut at its zero byte.
  world.Frames(2);
  EXPECT_FALSE(fs::exists(world.dataDir().parent_path() / "escape.jpeg"));
  EXPECT_FALSE(fs::exists("/tmp/abs.jpeg"));
  EXPECT_FALSE(fs::exists(world.dataDir() / "shot"));
}

TEST_F(UiCapture, AFileThatCannotBePlacedIsAnErrorAndLeavesNoTemporary) {
  // A folder that is not empty holds the wanted name, so the finished picture cannot take its
  // place. The request must still end, with one error, and not stay pending.
  fs::create_directories(world.dataDir() / "taken.jpeg" / "inside");
  ui::ScreenCapture::CaptureScreenshot("taken.jpeg", 1);
  world.Frames(2);
  EXPECT_EQ(ui::ScreenCapture::pendingCount(), 0);
  EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(fs::is_directory(world.dataDir() / "taken.jpeg"));
  EXPECT_FALSE(HasTemporaryFiles(world.dataDir()));
}

TEST_F(UiCapture, AnExistingFileIsNeverReplaced) {
  std::ofstream(world.dataDir() / "earlier.jpeg") << "an earlier shot";
  ui::ScreenCapture::CaptureScreenshot("earlier.jpeg", 1);
  world.Frames(2);
  std::ifstream in(world.dataDir() / "earlier.jpeg");
  // The old content is no JPEG, so even a partial write would show up in this comparison.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier shot");
  EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 1u);
  EXPECT_FALSE(HasTemporaryFiles(world.dataDir()));
}

TEST_F(UiCapture, CapturesOfOneFrameAreAllWrittenAtTheirSizes) {
  ui::MakePanel("Result", nullptr, {8, 8, 32, 16}, engine::Color{1, 0, 0, 1});
  // The size changes to 1 and back to 2 within one frame, so a picture made for one request must
  // not be handed to a request of another size.
  const std::pair<const char*, int> shots[] = {{"a.jpeg", 2}, {"b.jpeg", 1}, {"c.jpeg", 2}};
  for (const auto& [name, size] : shots) ui::ScreenCapture::CaptureScreenshot(name, size);
  world.Frames(2);
  EXPECT_EQ(ReadJpegSize(world.dataDir() / "a.jpeg"), (JpegSize{128, 72}));
  EXPECT_EQ(ReadJpegSize(world.dataDir() / "b.jpeg"), (JpegSize{64, 36}));
  EXPECT_EQ(ReadJpegSize(world.dataDir() / "c.jpeg"), (JpegSize{128, 72}));
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
  };
  // The same frame at the same multiple must give the same bytes. The size checks above make sure
  // this does not merely compare two missing files.
  EXPECT_EQ(bytes(world.dataDir() / "a.jpeg"), bytes(world.dataDir() / "c.jpeg"));
}

class UiRenderer : public ::testing::Test {
 protected:
  support::TestWorld world{SmallScreen()};
  static constexpr engine::Color kRed{1, 0, 0, 1};
  static constexpr engine::Color kBlue{0, 0, 1, 1};

  // Takes frame pixels, not screen units, and leaves alpha unchecked. Rounding a channel to 8 bits
  // moves it by at most about 0.002, well within the tolerance.
  static void ExpectColour(const ui::Frame& f, int x, int y, engine::Color c) {
    const auto got = f.At(x, y);
    EXPECT_NEAR(got.r, c.r, 0.01) << x << "," << y;
    EXPECT_NEAR(got.g, c.g, 0.01) << x << "," << y;
    EXPECT_NEAR(got.b, c.b, 0.01) << x << "," << y;
  }
};

TEST_F(UiRenderer, DrawsVisiblePanelsInTheirRectsAndColours) {
  auto panel = ui::MakePanel("Panel", nullptr, {10, 10, 20, 10}, kRed);
  // Child rects are relative to the parent, so this one would cover (10, 10) to (15, 15) on the
  // screen. At multiple 2 that includes pixel (21, 21), which must stay red.
  auto hidden = ui::MakePanel("Hidden", &panel->transform(), {0, 0, 5, 5}, kBlue);
  hidden->SetActive(false);
  auto faded = ui::MakePanel("Faded", nullptr, {40, 0, 10, 10}, kBlue);
  // Pixel (90, 10) is near (45, 5) on the screen, inside this panel, and must show the background.
  faded->AddComponent<ui::CanvasGroup>()->alpha = 0;
  // With a white tint the sprite's own blue comes through, probed at pixel (2, 62), near (1, 31)
  // on the screen.
  ui::MakeImage("Sprite", nullptr, {0, 30, 4, 4}, engine::Color::White(), ui::MakeSprite("lock", kBlue));

  const ui::Frame frame = ui::SoftwareRenderer::Render(2);
  ASSERT_EQ(frame.width, 128);
  ASSERT_EQ(frame.height, 72);
  ExpectColour(frame, 25, 25, kRed);  // (12.5, 12.5) on the screen
  ExpectColour(frame, 21, 21, kRed);  // under the hidden child
  ExpectColour(frame, 5, 5, ui::SoftwareRenderer::kBackground);
  ExpectColour(frame, 90, 10, ui::SoftwareRenderer::kBackground);
  ExpectColour(frame, 2, 62, kBlue);
}

TEST_F(UiRenderer, RectsBeyondThePixelRangeAreClipped) {
  // The right edge lies at 2e10, far beyond a 32-bit int. Converting such a float to int is
  // undefined, so the rect has to be clipped first.
  ui::MakePanel("Backdrop", nullptr, {-1e10f, -1e10f, 3e10f, 3e10f}, kRed);
  // NaN compares false with everything, so a plain range check can let it through. The panel must
  // leave both corner pixels red.
  ui::MakePanel("Broken", nullptr, {NAN, 0, 10, NAN}, kBlue);
  const ui::Frame frame = ui::SoftwareRenderer::Render(1);
  ExpectColour(frame, 0, 0, kRed);
  ExpectColour(frame, 63, 35, kRed);
}

TEST_F(UiRenderer, TextIsDrawnAsBlocksInItsRunColours) {
  // At size 10 a character cell is 6 wide, so x = 3, 9 and 15 are the middles of the first three
  // cells. The tags take up no cells.
  ui::MakeText("Label", nullptr, {0, 0, 64, 36}, "<#00FF00>X</color> Y", 10, kRed);
  const ui::Frame frame = ui::SoftwareRenderer::Render(1);
  ExpectColour(frame, 3, 6, {0, 1, 0, 1});                       // first cell
  ExpectColour(frame, 9, 6, ui::SoftwareRenderer::kBackground);  // the space
  ExpectColour(frame, 15, 6, kRed);                              // third cell
}

TEST_F(UiRenderer, BlocksCountCharactersAsMeasureDoes) {
  // A cut-off sequence is two malformed bytes, so two characters wide, as Measure says.
  const std::string cut = "\xE2\x82X";
  ui::MakeText("Label", nullptr, {0, 0, 64, 36}, cut, 10, kRed);
  ui::Frame frame = ui::SoftwareRenderer::Render(1);
  EXPECT_FLOAT_EQ(ui::Canvas(frame, 1).Measure({ui::TextRun{cut, kRed}}, 10), 18);
  ExpectColour(frame, 3, 6, kRed);
  ExpectColour(frame, 9, 6, kRed);
  ExpectColour(frame, 15, 6, kRed);  // the X, in the third cell
  // The fourth cell begins at x = 18, the measured width, so nothing may be drawn here.
  ExpectColour(frame, 21, 6, ui::SoftwareRenderer::kBackground);
}

TEST(UiFrame, PixelsOutsideTheFrameAreRefusedNotReadFromTheNeighbouringRow) {
  // Three bytes a pixel, row after row, so (x, y) starts at byte (y * 4 + x) * 3. (-1, 1) works
  // out as pixel 3, which is (3, 0), so checking the final index alone is not enough.
  ui::Frame f{4, 2, std::vector<std::uint8_t>(4 * 2 * 3, 0)};
  f.rgb[3 * 3] = 255;  // the last pixel of the first row, what (-1, 1) used to read
  EXPECT_NEAR(f.At(3, 0).r, 1, 0.01);
  EXPECT_NEAR(f.At(0, 1).r, 0, 0.01);
  // (4, 0) also lands on a real pixel, (0, 1). The last three fall outside the buffer altogether.
  const struct { int x, y; } outside[] = {{-1, 1}, {4, 0}, {0, -1}, {0, 2}, {-1, 0}};
  for (const auto& p : outside) EXPECT_THROW(f.At(p.x, p.y), std::out_of_range) << p.x << "," << p.y;
}

}  // namespace
