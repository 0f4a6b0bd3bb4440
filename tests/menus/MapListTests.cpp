/*
 * Runs the main menu against a damaged map list, one case at a time. Each case copies the content
 * folder to a temporary one, overwrites the map list there and points a fresh world at the copy.
 * The test then clicks from the main panel to level select, and checks how many cards were read
 * and that the logged errors name the list file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
namespace names = content::menu;

// The content folder with the map list replaced.
class MapListContent {
 public:
  explicit MapListContent(const std::string& mapList) {
    fs::path source;
    {
      // The path is copied out while the probe world is alive, and the probe is gone before the
      // test builds its own world.
      support::TestWorld probe;
      source = engine::Application::contentPath();
    }
    fs::copy(source, dir_.path(), fs::copy_options::recursive);
    // The stream is a temporary, so the list is written and closed before a world can read it.
    std::ofstream(dir_.path() / content::kMapsAssetPath, std::ios::trunc) << mapList;
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  support::TempDir dir_;
};

// A damaged map list is reported naming the file, and the menu still opens every screen.
TEST(MenusMapList, DamagedListIsNamedAndTheMenuStillWorks) {
  struct Case {
    const char* what;
    const char* mapList;
    size_t cards;
  };
  const Case cases[] = {
      {"empty list", R"({"maps": []})", 0},
      {"no list", R"({})", 0},
      {"list of the wrong type", R"({"maps": {"mapIndex": 1}})", 0},
      {"rows without their fields", R"({"maps": [{"mapIndex": 1}, 7]})", 0},
      {"one good row",
       R"({"maps": [{"mapIndex": 3, "mapName": "Jungle", "description": "", "preview": [0,0,0,1]}, 7]})", 1},
      {"not JSON", "{\"maps\": [", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world, so the temporary folder outlives the world that reads from it.
    MapListContent content(c.mapList);
    const engine::SceneDef scene = content::MainMenuScene();
    engine::WorldConfig config = menustest::WithScenes(menustest::Scenes(&scene));
    config.contentDir = content.path();
    support::TestWorld world(config);
    world->Run([&] {
      engine::PlayerPrefs::SetString("PlayerName", "Ada");
      menustest::MakeManagers();
      // Only complete rows count: in the one good row case the stray 7 is dropped and one card
      // remains.
      EXPECT_EQ(content::MapCardsAsset().size(), c.cards);
      world->LoadSceneNow(content::kMainMenuSceneIndex);
    });
    world.Frames(1);
    auto& menu = *game::MainMenuUI::Instance.Get();
    ASSERT_TRUE(menustest::Click(menu.MainPanel, names::kPlayButton));
    world.Frames(1);
    ASSERT_TRUE(menustest::Click(menu.ModePanel, names::kSinglePlayerButton));
    world.Frames(2);
    EXPECT_TRUE(menu.LevelSelectPanel->activeSelf());

    const auto errors = world.LogLines(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    bool named = false;
    for (const auto& line : errors) {
      // This is text from libstdc++'s own out-of-range message, which must not stand in for an
      // error that names the file.
      EXPECT_EQ(line.find("_M_range_check"), std::string::npos) << line;
      named = named || line.find("Maps.json") != std::string::npos;
    }
    EXPECT_TRUE(named) << errors.front();
  }
}

}  // namespace
