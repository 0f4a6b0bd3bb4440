/*
 * Turns region codes into readable names and runs one row of the region list. MainMenuUI fills the
 * row through SetUp, and a click hands the code, not the displayed name, back to
 * ThisRegionSelected.
 */
#include "menus/RegionButton.h"

#include <array>
#include <utility>

#include "engine/Log.h"
#include "menus/MainMenuUI.h"

namespace game {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kRegionNames{{
    {"asia", "Asia"},
    {"au", "Australia"},
    {"cae", "Canada, East"},
    {"eu", "Europe"},
    {"hk", "Hong Kong"},
    {"in", "India"},
    {"jp", "Japan"},
    {"kr", "South Korea"},
    {"sa", "South Africa"},
    {"tr", "Turkey"},
    {"uae", "UAE"},
    {"us", "USA, East"},
    {"usw", "USA, West"},
    {"ussc", "USA, South Central"},
}};

}  // namespace

// A code missing from the table is shown as it is, so a new region still gets a usable row.
std::string RegionDisplayName(std::string_view code) {
  for (const auto& [known, name] : kRegionNames)
    if (known == code) return std::string(name);
  return std::string(code);
}

// Upper-cases the display name for the menu header: "usw" becomes "USA, West" and then "USA,
// WEST", while an unknown "xy" becomes "XY". Only the letters a to z change; other characters are
// kept.
std::string RegionHeaderName(std::string_view code) {
  std::string name = RegionDisplayName(code);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string RegionButton::RowName(std::string_view code) { return "RegionRow_" + std::string(code); }

void RegionButton::SetUp(const std::string& regionCode, engine::Ref<MainMenuUI> main) {
  mainMenu = std::move(main);
  RegionCode = regionCode;
  gameObject().SetName(RowName(regionCode));
  if (text) {
    text->richText = false;  // the code comes from the service
    text->text = RegionDisplayName(regionCode);
  }
}

void RegionButton::OnClick() {
  engine::Debug::Log("Clicked on " + RegionCode);
  if (mainMenu) mainMenu->ThisRegionSelected(RegionCode);
}

}  // namespace game
