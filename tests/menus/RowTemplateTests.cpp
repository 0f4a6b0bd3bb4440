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
  }
};

// A row template that lost its row component is an authoring fault: each list logs it by
// name, shows no half-made rows and the menu goes on; the right template fills the list again.
TEST_F(MenusRowTemplates, ATemplateWithoutItsRowComponentLeavesTheMenuWorking) {
  struct Case {
    const char* what;
    Prefab prefab;
    Holder holder;
    std::function<void(MenusRowTemplates&)> fill;
  };
  const Case cases[] = {
      {"MainMenuUI.regionPrefab", &game::MainMenuUI::regionPrefab, &game::MainMenuUI::regionListContentHolder,
       &MenusRowTemplates::FillRegions},
      {"MainMenuUI.sessionPrefab", &game::MainMenuUI::sessionPrefab, &game::MainMenuUI::sessionListContentHolder,
       &MenusRowTemplates::FillSessions},
      {"MainMenuUI.lobbyDataPrefab", &game::MainMenuUI::lobbyDataPrefab, &game::MainMenuUI::lobbyDataContentHolder,
       &MenusRowTemplates::FillLobby},
  };
  const auto bare = engine::MakeTemplate("BareRow", [](engine::GameObject&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::TemplateRef authored = menu().*c.prefab;
    menu().*c.prefab = bare;
    c.fill(*this);
    world_.Frames(1);
    EXPECT_TRUE(Rows(menu().*c.holder).empty());
    const auto errors = world_.LogLines(engine::LogLevel::Error);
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
