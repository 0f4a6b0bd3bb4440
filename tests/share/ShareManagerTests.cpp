/*
 * Runs the share flow from button press to final log line: hide objects, capture the screen to a
 * file, wait for that file, pass its path to the share sheet. MakeShareScreen builds the least
 * that flow needs, and Done tells from the log when it has ended, whichever way it went.
 * ShareOutcome covers the three answers of the share sheet; the single tests cover the wait for
 * the file, file names, hidden objects and repeated presses. The stb_image function bodies are
 * compiled into this source, so no other source in the same program may define
 * STB_IMAGE_IMPLEMENTATION.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "ShareTestSupport.h"
#include "sharesheet/ShareSheet.h"
#include "ui/Button.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using sharetest::LoggedPrefix;

struct Screen {
  engine::Ref<game::ShareManager> manager;
  engine::Ref<ui::Button> button;
};

// The button is a child of the panel that holds the manager. Its reference and the hide list are
// filled in while the build scope is still open.
Screen MakeShareScreen(std::vector<engine::Ref<engine::GameObject>> hide = {}) {
  engine::BuildScope build;
  auto panel = engine::CreateGameObject("ResultPanel");
  auto button = engine::CreateGameObject("ShareButton", &panel->transform())->AddComponent<ui::Button>();
  auto manager = panel->AddComponent<game::ShareManager>();
  manager->shareButton = button;
  manager->hideObjects = std::move(hide);
  return {manager, button};
}

// True after any of the four endings, so a wait also stops on an unwanted one and the checks after
// it can name it. It searches the whole log: a test that waits a second time must clear the log
// first, or the old ending counts.
bool Done(const support::TestWorld& world) {
  return world.Logged("Share: success") || world.Logged("Share: failed") ||
         world.Logged("Share: platform not supported") || LoggedPrefix(world, "Screenshot file not found");
}

enum class Sheet { Works, Unsupported, Broken };

// One answer of the share sheet and the log it must lead to.
struct OutcomeCase {
  const char* label;
  Sheet sheet;
  std::vector<std::string> tail;  // the lines after "Image saved at: <path>"
  engine::LogLevel lastLevel;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.label; }

class ShareOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ShareOutcome, CapturesIntoTheDataFolderAndHandsThePathOver) {
  const auto& c = GetParam();
  support::TestWorld world(sharetest::SmallScreen());
  const fs::path shareFolder = world.dataDir() / "shared";
  // Unsupported sets no folder at all, and that is what makes the sheet report the platform as not
  // supported.
  if (c.sheet == Sheet::Works) sharesheet::ShareSheet::SetShareFolder(shareFolder);
  if (c.sheet == Sheet::Broken) {
    // A regular file stands where the share folder's parent should be, so the folder cannot be
    // created, whatever rights the test runs with.
    std::ofstream(world.dataDir() / "blocker") << "x";
    sharesheet::ShareSheet::SetShareFolder(world.dataDir() / "blocker" / "shared");
  }
  auto screen = MakeShareScreen();
  world.Frames(1);

  ASSERT_TRUE(screen.button->Click());
  ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));
  // Two more frames let any late line reach the log before the exact comparison below.
  world.Frames(2);

  // Captures looks only at the folder's top level, so the copy under "shared" is not counted.
  const auto captures = sharetest::Captures(world.dataDir());
  ASSERT_EQ(captures.size(), 1u);
  const std::string name = captures[0].filename().string();
  EXPECT_TRUE(std::regex_match(
      name, std::regex("RaceResult_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.jpeg")))
      << name;
  int width = 0, height = 0, channels = 0;
  // Reads the size from the image header without decoding the pixels. The 64 by 36 screen is saved
  // at twice its size.
  ASSERT_TRUE(stbi_info(captures[0].string().c_str(), &width, &height, &channels));
  EXPECT_EQ(width, 128);
  EXPECT_EQ(height, 72);

  std::vector<std::string> expected{"Image saved at: " + captures[0].string()};
  expected.insert(expected.end(), c.tail.begin(), c.tail.end());
  std::vector<std::string> own;  // the share sheet's own notes left aside
  for (const auto& line : world.LogLines())
    if (!line.starts_with("Share sheet:")) own.push_back(line);
  EXPECT_EQ(own, expected);
  // This looks at the unfiltered log, so the last entry may also be one of the share sheet's
  // notes. A failed share still ends at Info; only the unsupported platform ends at Error.
  EXPECT_EQ(world->log().entries().back().level, c.lastLevel);
  EXPECT_EQ(fs::exists(shareFolder / name), c.sheet == Sheet::Works);
}

INSTANTIATE_TEST_SUITE_P(
    Share, ShareOutcome,
    testing::Values(
        OutcomeCase{"Success", Sheet::Works, {"Share: requested", "Share: success"}, engine::LogLevel::Info},
        OutcomeCase{"NotSupported", Sheet::Unsupported, {"Share: platform not supported"}, engine::LogLevel::Error},
        OutcomeCase{"Failed", Sheet::Broken, {"Share: requested", "Share: failed"}, engine::LogLevel::Info}),
    [](const testing::TestParamInfo<OutcomeCase>& caseInfo) { return std::string(caseInfo.param.label); });

TEST(ShareManager, GivesUpWhenTheFileNeverAppears) {
  support::TestWorld world(sharetest::SmallScreenWithKnownNames());
  sharesheet::ShareSheet::SetShareFolder(world.dataDir() / "shared");
  auto hidden = engine::CreateGameObject("Hud");
  auto screen = MakeShareScreen({hidden});
  world.Frames(1);
  // The fixed GUID makes the file name known before the press. A folder of that name blocks the
  // write, and must not be taken for the finished file either.
  const fs::path target = world.dataDir() / sharetest::NextCaptureName();
  fs::create_directory(target);  // the capture cannot be written there

  const float pressed = engine::Time::realtimeSinceStartup();
  screen.manager->OnShareButtonClickedResult();
  ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));

  EXPECT_TRUE(world.Logged("Screenshot file not found after waiting: " + target.string()));
  // The wait is measured in the world's own time, which the fixed clock advances, so the test does
  // not take that long to run.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - pressed, 5.5f, 0.05f);
  EXPECT_FALSE(world.Logged("Share: requested"));
  EXPECT_TRUE(hidden->activeSelf());
}

// The same race set-up on every launch (one seed, one data folder): each launch's shot
// gets its own name, and the earlier file is kept.
TEST(ShareManager, LaunchesWithOneSeedKeepEveryShot) {
  // Declared outside the loop so that it outlives both worlds. A TestWorld given a folder does not
  // delete it, so the second launch finds the first one's file: one capture, then two.
  support::TempDir device;
  for (int launch = 0; launch < 2; ++launch) {
    support::TestWorld world(sharetest::SmallScreen(), device.path());
    auto screen = MakeShareScreen();
    world.Frames(1);
    ASSERT_TRUE(screen.button->Click());
    ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));
    world.Frames(2);
    EXPECT_EQ(sharetest::Captures(device.path()).size(), static_cast<size_t>(launch + 1));
  }
}

TEST(ShareManager, FileAlreadyThereMeansNoWait) {
  support::TestWorld world(sharetest::SmallScreenWithKnownNames());
  auto screen = MakeShareScreen();
  world.Frames(1);
  const fs::path target = world.dataDir() / sharetest::NextCaptureName();
  // Only the file's existence ends the wait; this content is not an image.
  std::ofstream(target) << "old";

  screen.manager->OnShareButtonClickedResult();
  world.Frames(1);  // the press's own frame ends: the routine has checked once
  EXPECT_TRUE(world.Logged("Image saved at: " + target.string()));
}

TEST(ShareManager, HiddenObjectsGetTheirOwnFlagsBack) {
  support::TestWorld world(sharetest::SmallScreen());
  auto active = engine::CreateGameObject("Active");
  auto inactive = engine::CreateGameObject("Inactive");
  inactive->SetActive(false);
  auto parent = engine::CreateGameObject("ClosedParent");
  auto child = engine::CreateGameObject("ChildOfClosed", &parent->transform());
  parent->SetActive(false);
  // Three different starts: on, off by its own flag, and on but under a closed parent. The last
  // one shows that the object's own flag is what must be saved: saving activeInHierarchy would
  // bring the child back switched off.
  const std::vector<engine::Ref<engine::GameObject>> hide{active, inactive, child};
  auto screen = MakeShareScreen(hide);
  world.Frames(1);

  screen.manager->OnShareButtonClickedResult();
  for (const auto& go : hide) EXPECT_FALSE(go->activeSelf()) << go->name();
  ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));

  EXPECT_TRUE(active->activeSelf());
  EXPECT_FALSE(inactive->activeSelf());
  EXPECT_TRUE(child->activeSelf());  // still hidden by its parent alone
  EXPECT_FALSE(child->activeInHierarchy());
}

TEST(ShareManager, PressDuringACaptureIsIgnoredAndEachCaptureGetsItsOwnFile) {
  support::TestWorld world(sharetest::SmallScreen());
  auto hud = engine::CreateGameObject("Hud");
  auto screen = MakeShareScreen({hud});
  world.Frames(1);

  screen.manager->OnShareButtonClickedResult();
  world.Frames(1);
  screen.manager->OnShareButtonClickedResult();  // the first is still waiting for its file
  ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));
  // Leaves time for a wrongly accepted second press to produce its file.
  world.Frames(60);
  EXPECT_EQ(sharetest::Captures(world.dataDir()).size(), 1u);
  EXPECT_TRUE(hud->activeSelf());

  // Without this, Done would see the first capture's ending and return at once. No share folder is
  // set here, so both captures end with the unsupported platform line.
  world->log().Clear();
  screen.manager->OnShareButtonClickedResult();
  ASSERT_TRUE(world.Until([&] { return Done(world); }, 2000));
  EXPECT_EQ(sharetest::Captures(world.dataDir()).size(), 2u);
  EXPECT_TRUE(hud->activeSelf());
}

}  // namespace
