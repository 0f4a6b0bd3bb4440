#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Text.h"

namespace game {

class MainMenuUI;

// The display name of a region code ("eu" -> "Europe"); an unknown code is shown as it is.
std::string RegionDisplayName(std::string_view code);
// The header form of a display name: upper case.
std::string RegionHeaderName(std::string_view code);

// One row of the region list: joins its region when clicked.
class RegionButton : public engine::Component {
 public:
  std::string RegionCode;
  engine::Ref<ui::Text> text;  // editor-set

  // The object name of the row for a region code.
  static std::string RowName(std::string_view code);

  void SetUp(const std::string& regionCode, engine::Ref<MainMenuUI> main);
  void OnClick();

 private:
  engine::Ref<MainMenuUI> mainMenu;
};

}  // namespace game
