/*
 * Checks the share button as content::AddShareButton builds it on a result panel that starts
 * closed. A click hides the button and the given overlay, and both come back once the share has
 * succeeded.
 */
#include <gtest/gtest.h>

#include "ShareTestSupport.h"
#include "content/share/ShareButton.h"
#include "sharesheet/ShareSheet.h"
#include "ui/Build.h"
#include "ui/Button.h"

namespace {

TEST(ShareContent, ButtonOnTheResultPanelSharesWithoutItselfAndTheOverlay) {
  support::TestWorld world(sharetest::SmallScreen());
  sharesheet::ShareSheet::SetShareFolder(world.dataDir() / "shared");
  engine::Ref<game::ShareManager> manager;
  engine::Ref<engine::GameObject> hud;
  {
    // The inner block ends this scope before the first frame is stepped.
    engine::BuildScope build;
    hud = ui::MakePanel("Hud", nullptr, {0, 0, 64, 10});
    auto panel = ui::MakePanel("ResultPanel", nullptr, {0, 0, 64, 36});
    manager = content::AddShareButton(*panel, {hud});
    panel->SetActive(false);  // shown when the race ends
  }
  world.Frames(1);
  // The panel has already been through one frame closed, so the button must also work when opened
  // later.
  manager->gameObject().SetActive(true);
  world.Frames(1);

  auto button = manager->shareButton;
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->Click());
  EXPECT_FALSE(button->gameObject().activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(button->Click());  // hidden: the press cannot reach it

  ASSERT_TRUE(world.Until([&] { return world.Logged("Share: success"); }, 2000));
  EXPECT_TRUE(button->gameObject().activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  // One file for two presses: the second started no capture.
  EXPECT_EQ(sharetest::Captures(world.dataDir() / "shared").size(), 1u);
}

}  // namespace
