#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineMenuFixture.h"
#include "engine/Template.h"

namespace {

using Holder = engine::Ref<engine::GameObject> game::MainMenuUI::*;
using Prefab = engine::TemplateRef game::MainMenuUI::*;

class MenusRowTemplates : public menustest::OnlineMenu {
 public:  // named by pointer in the case table
  void FillRegions() { menu().SetUpRegions({{"eu", 10}, {"us", 20}}); }
  void FillSessions() {
    sessions_->sessions = {menustest::Listed("A", 1, 4), menustest::Listed("B", 1, 4)};
    OpenSessionList();
    world_.Seconds(2.05f);  // two refreshes
  }
  void FillLobby() {
    menu().OpenLobby(lobby_, true, 1, 4);
    menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, false}});
    menu().UpdateLobby({{"Ada", 1, true}, {"Bob", 2, false}});
    EXPECT_FALSE(menu().canPlay) << "a player not ready holds the start back, shown or not";
  }
  // What a list keeps of its rows besides the rows themselves.
  static size_t NoRecord(const game::MainMenuUI&) { return 0; }
  static size_t SessionRecord(const game::MainMenuUI& m) { return m.sessionButtons.size(); }
  static size_t LobbyRecord(const game::MainMenuUI& m) { return m.lobbyDataDict.size(); }
};

// A row template that lost its row component is an authoring fault: each list logs it by
// name once a refresh (not once a row), shows and keeps no half-made rows and the menu goes
// on; the right template fills the list again.
TEST_F(MenusRowTemplates, ATemplateWithoutItsRowComponentLeavesTheMenuWorking) {
  struct Case {
    const char* what;
    Prefab prefab;
    Holder holder;
    std::function<void(MenusRowTemplates&)> fill;
    size_t (*kept)(const game::MainMenuUI&);
    size_t refreshes;  // of the list during `fill`
  };
  const Case cases[] = {
      {"MainMenuUI.regionPrefab", &game::MainMenuUI::regionPrefab, &game::MainMenuUI::regionListContentHolder,
       &MenusRowTemplates::FillRegions, &MenusRowTemplates::NoRecord, 1},
      {"MainMenuUI.sessionPrefab", &game::MainMenuUI::sessionPrefab, &game::MainMenuUI::sessionListContentHolder,
       &MenusRowTemplates::FillSessions, &MenusRowTemplates::SessionRecord, 3},
      {"MainMenuUI.lobbyDataPrefab", &game::MainMenuUI::lobbyDataPrefab, &game::MainMenuUI::lobbyDataContentHolder,
       &MenusRowTemplates::FillLobby, &MenusRowTemplates::LobbyRecord, 2},
  };
  const auto bare = engine::MakeTemplate("BareRow", [](engine::GameObject&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::TemplateRef authored = menu().*c.prefab;
    menu().*c.prefab = bare;
    const size_t errorsBefore = world_.LogLines(engine::LogLevel::Error).size();
    c.fill(*this);
    world_.Frames(1);
    EXPECT_TRUE(Rows(menu().*c.holder).empty());
    EXPECT_EQ(c.kept(menu()), 0u);
    const auto errors = world_.LogLines(engine::LogLevel::Error);
    EXPECT_EQ(errors.size() - errorsBefore, c.refreshes);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(std::string(c.what) + " (template \"BareRow\") carries no row component"),
              std::string::npos)
        << errors.back();

    menu().*c.prefab = authored;
    c.fill(*this);
    EXPECT_EQ(Rows(menu().*c.holder).size(), 2u);
  }
  EXPECT_EQ(menu().sessionButtons.size(), 2u);
  EXPECT_EQ(menu().lobbyDataDict.size(), 2u);
  EXPECT_FALSE(menu().canPlay) << "a player not ready still holds the start back";
}

}  // namespace
