/*
 * Turns two JSON assets into the garage's car roster and colour list, and builds the scene objects
 * that present them. The asset functions look in a per-world slot and read the file when the slot
 * is empty; a member that fails its check throws, and the reader logs the error and returns an
 * empty list. BuildPlayerVehicleManager hands both assets to its manager component.
 * BuildGaragePanel and BuildHomeCarView read no asset themselves: they make and wire controls, and
 * return with the panel and the car stage hidden.
 */
#include "content/garage/Garage.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "CarTemplates.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "garage/CurrentVehicleData.h"
#include "garage/GarageColorButton.h"
#include "garage/PlayerVehicleManager.h"
#include "garage/VehicleCustomization.h"
#include "ui/Build.h"
#include "ui/RectTransform.h"

namespace content {

namespace {

// Null until the first request in a world. A failed read is stored too, as an empty but non-null
// list, so it is not tried again in that world.
const engine::WorldStatic<std::shared_ptr<const game::PlayerVehiclesSO>> kRoster;
const engine::WorldStatic<std::shared_ptr<const game::VehicleColorSO>> kColors;

// Bounded so that a damaged asset cannot make the garage build thousands of templates.
constexpr size_t kMaxCars = 64;
// Also sets the top of colorIndex in kBounds: 256 colours give a highest index of 255.
constexpr size_t kMaxColors = 256;
constexpr size_t kMaxNameLength = 64;

// What an authored roster member may hold (the stored record takes the roster's word).
struct Bound {
  // Compared by text with the member's JSON name, so the two must be spelled alike for the bound
  // to apply.
  const char* key;
  double lo, hi;
};
// Both ends are allowed: a speed of 400 passes and 401 is refused. A numeric member with no entry
// here is not range-checked.
constexpr Bound kBounds[] = {{"colorIndex", 0, kMaxColors - 1},
                             {"speed", 120, 400},
                             {"acceleration", 0, 1},
                             {"control", 0, 1},
                             {"fuel", 0, 1},
                             {"integrity", 0, 1},
                             {"carType", 0, 2},
                             {"price", 0, 1e9}};

// The asset's failure, naming the file and the member.
[[noreturn]] void Refuse(const char* file, const std::string& where, const std::string& what) {
  // Caught inside ReadRoster and ReadColors, so one bad member costs the whole list but does not
  // reach the code that asked for the asset.
  throw std::runtime_error(std::string(file) + ": " + where + " " + what);
}

// The type picks the check at compile time: numbers, bools and enums go through kBounds, while
// other types must have a size() and are held to kMaxNameLength.
template <class T>
void CheckBound(const char* file, const std::string& where, const char* key, const T& value) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    double v = 0;
    if constexpr (std::is_enum_v<T>)
      v = static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    else
      v = static_cast<double>(value);
    // The range test is written as a negation so that a NaN, for which both comparisons are false,
    // is refused too.
    for (const Bound& b : kBounds)
      if (std::string_view(b.key) == key && !(v >= b.lo && v <= b.hi))
        Refuse(file, where, engine::Format("is {0}, outside {1} to {2}", v, b.lo, b.hi));
  } else if (value.size() > kMaxNameLength) {
    Refuse(file, where, engine::Format("is longer than {0} characters", kMaxNameLength));
  }
}

// One authored row, member by member: a missing member keeps the value of a new row.
game::VehiclePair ReadRow(const engine::Json& r, size_t i) {
  const std::string at = engine::Format("availableVehicles[{0}]", i);
  if (!r.is_object()) Refuse(kPlayerVehiclesAssetPath, at, "is not an object");
  game::VehiclePair row;
  // The visitor runs once per member with its JSON key and a reference into row, so reading fills
  // the row in place. The path built for errors looks like "availableVehicles[2].speed".
  game::ForEachVehicleMember(row, [&](const char* key, auto& field) {
    const std::string where = at + "." + key;
    if (engine::ReadMember(r, key, field) == engine::MemberRead::Damaged)
      Refuse(kPlayerVehiclesAssetPath, where, "is not a finite value of its type");
    // Runs for missing members as well, so the defaults of a new row must lie within kBounds.
    CheckBound(kPlayerVehiclesAssetPath, where, key, field);
  });
  // Set after the members are read, so the position wins over whatever the row held before; the
  // third car gets 2.
  row.vehicleId = static_cast<std::int32_t>(i);  // ids are roster positions
  return row;
}

// Returns a roster even on failure, never null. The rows are all or nothing: if the fourth is
// damaged, the three already added are dropped in the handler.
std::shared_ptr<const game::PlayerVehiclesSO> ReadRoster() {
  auto roster = std::make_shared<game::PlayerVehiclesSO>();
  try {
    const engine::Json j = engine::LoadJsonAsset(kPlayerVehiclesAssetPath);
    if (!j.is_object()) Refuse(kPlayerVehiclesAssetPath, "the asset", "is not an object");
    const auto rows = j.find("availableVehicles");
    if (rows == j.end() || !rows->is_array() || rows->empty() || rows->size() > kMaxCars)
      Refuse(kPlayerVehiclesAssetPath, "availableVehicles", engine::Format("is not a list of 1 to {0} cars", kMaxCars));
    // A missing selectedCarId keeps the new roster's default, which must pass the same test. With
    // five cars, 0 to 4 are accepted.
    if (engine::ReadMember(j, "selectedCarId", roster->selectedCarId) == engine::MemberRead::Damaged ||
        roster->selectedCarId < 0 || static_cast<size_t>(roster->selectedCarId) >= rows->size())
      Refuse(kPlayerVehiclesAssetPath, "selectedCarId", "names no car of the list");
    for (size_t i = 0; i < rows->size(); ++i) {
      game::VehiclePair row = ReadRow((*rows)[i], i);
      // The row needs its final vehicleId by now, because MakeCarTemplates copies the id, stats
      // and name into the templates; later changes to the row do not reach them.
      const CarTemplates templates = MakeCarTemplates(row);
      row.SinglePlayerPrefab = templates.singlePlayer;
      row.MultiplayerPrefab = templates.multiplayer;
      row.modelObject = templates.model;
      roster->availableVehicles.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Vehicle roster unreadable: ") + e.what());
    roster->availableVehicles.clear();
  }
  return roster;
}

// Needs exactly four parts, alpha included, each from 0 to 1; a colour written on a 0 to 255 scale
// is refused.
engine::Color ReadColor(const engine::Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 4) Refuse(kVehicleColorsAssetPath, where, "is not [r, g, b, a]");
  float parts[4] = {};
  for (size_t k = 0; k < 4; ++k) {
    const bool number = j[k].is_number();
    // A part that is not a number becomes -1, which is out of range, so the next test refuses both
    // cases.
    const double v = number ? j[k].get<double>() : -1;
    if (!(v >= 0 && v <= 1)) Refuse(kVehicleColorsAssetPath, where, "has a part that is not a number from 0 to 1");
    parts[k] = static_cast<float>(v);
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

// Follows ReadRoster's pattern: the first failure is logged and empties the list, and the result
// is never null.
std::shared_ptr<const game::VehicleColorSO> ReadColors() {
  auto list = std::make_shared<game::VehicleColorSO>();
  try {
    const engine::Json j = engine::LoadJsonAsset(kVehicleColorsAssetPath);
    // An asset that is not an object yields end(), the same as a missing key, so the test below
    // covers both before anything is dereferenced.
    const auto colors = j.is_object() ? j.find("colors") : j.end();
    if (colors == j.end() || !colors->is_array() || colors->empty() || colors->size() > kMaxColors)
      Refuse(kVehicleColorsAssetPath, "colors", engine::Format("is not a list of 1 to {0} colours", kMaxColors));
    for (size_t i = 0; i < colors->size(); ++i) {
      const std::string at = engine::Format("colors[{0}]", i);
      const engine::Json& c = (*colors)[i];
      if (!c.is_object()) Refuse(kVehicleColorsAssetPath, at, "is not an object");
      game::VehicleColor color;
      // A missing name is accepted and stays at its default, unlike mainColor, which is required.
      if (engine::ReadMember(c, "colorName", color.colorName) == engine::MemberRead::Damaged)
        Refuse(kVehicleColorsAssetPath, at + ".colorName", "is not a text");
      CheckBound(kVehicleColorsAssetPath, at + ".colorName", "colorName", color.colorName);
      const auto main = c.find("mainColor");
      if (main == c.end()) Refuse(kVehicleColorsAssetPath, at + ".mainColor", "is missing");
      color.mainColor = ReadColor(*main, at + ".mainColor");
      list->colors.push_back(std::move(color));
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Vehicle colour list unreadable: ") + e.what());
    list->colors.clear();
  }
  return list;
}

// Lays the swatches out in rows; the toolkit has no layout groups.
class SwatchGrid : public engine::Component {
 public:
  // Used as a divisor in LateUpdate, so it must not be zero.
  int columns = 4;
  float cell = 80;
  float gap = 6;

 protected:
  // Positions are worked out again on each call, so swatches added or removed while the panel is
  // in use fall into place without telling the grid.
  void LateUpdate() override {
    const auto& children = transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
      // With the defaults, child 6 lands in column 2 of row 1, at x = 2 * 86 = 172 and y = 86.
      const float col = static_cast<float>(static_cast<int>(i) % columns);
      const float row = static_cast<float>(static_cast<int>(i) / columns);
      ui::SetRect(children[i]->gameObject(), {col * (cell + gap), row * (cell + gap), cell, cell});
    }
  }
};

// One template serves the whole process, not one per world as with the assets; its builder
// captures nothing, so it depends on no world's roster or colours.
engine::TemplateRef SwatchTemplate() {
  static const engine::TemplateRef swatch = engine::MakeTemplate("ColorSwatch", [](engine::GameObject& root) {
    ui::SetRect(root, {0, 0, 80, 80});
    root.AddComponent<ui::Image>()->color = {0.15f, 0.15f, 0.18f, 1};
    root.AddComponent<ui::Button>();
    auto button = root.AddComponent<game::GarageColorButton>();
    button->colorIcon = ui::MakeImage("Icon", &root.transform(), {8, 6, 64, 48});
    auto name = ui::MakeText("Name", &root.transform(), {0, 58, 80, 20}, "", 10);
    name->alignment = ui::TextAlign::Center;
    button->colorName = name;
  });
  return swatch;
}

// Rows are 66 apart: row 4 starts at y = 20 + 264 = 284 and its slider ends at 328, inside the
// 360-high stats panel.
engine::Ref<ui::Slider> StatRow(engine::Transform& parent, int row, const char* label) {
  const float y = 20.0f + static_cast<float>(row) * 66.0f;
  ui::MakeText(std::string(label) + "Label", &parent, {20, y, 300, 24}, label, 16);
  auto slider = ui::MakeSlider(std::string(label) + "Slider", &parent, {20, y + 28, 300, 16});
  slider->interactable = false;  // shows a stat; not a control
  return slider;
}

}  // namespace

std::shared_ptr<const game::PlayerVehiclesSO> PlayerVehiclesAsset() {
  // A reference to the world's slot, so the assignment below is what caches the roster for later
  // calls.
  auto& roster = kRoster.Get();
  if (!roster) roster = ReadRoster();
  return roster;
}

std::shared_ptr<const game::VehicleColorSO> VehicleColorsAsset() {
  auto& colors = kColors.Get();
  if (!colors) colors = ReadColors();
  return colors;
}

engine::Ref<game::PlayerVehicleManager> BuildPlayerVehicleManager(engine::Transform* parent) {
  // Stays open until the function returns, so both assets are assigned to the manager within it.
  engine::BuildScope build;
  auto go = engine::CreateGameObject("PlayerVehicleManager", parent);
  auto manager = go->AddComponent<game::PlayerVehicleManager>();
  manager->playerVehiclesSO = PlayerVehiclesAsset();
  manager->vehicleColorSO = VehicleColorsAsset();
  return manager;
}

GaragePanel BuildGaragePanel(engine::Transform& canvas) {
  engine::BuildScope build;
  GaragePanel out;
  out.panel = ui::MakePanel("GaragePanel", &canvas, {0, 0, 1280, 720}, engine::Color{0.07f, 0.08f, 0.1f, 1});
  engine::Transform& panel = out.panel->transform();
  auto garage = out.panel->AddComponent<game::GarageUIManager>();
  out.garage = garage;

  auto name = ui::MakeText("CarName", &panel, {340, 30, 600, 60}, "", 36);
  name->alignment = ui::TextAlign::Center;
  garage->carNameText = name;

  garage->selectedIndicator =
      ui::MakePanel("SelectedIndicator", &panel, {560, 95, 160, 36}, engine::Color{0.1f, 0.6f, 0.25f, 1});
  auto selected = ui::MakeText("Label", &garage->selectedIndicator->transform(), {0, 6, 160, 24}, "Selected", 18);
  selected->alignment = ui::TextAlign::Center;

  garage->leftButton = ui::MakeButton("LeftButton", &panel, {40, 320, 80, 80}, "<");
  garage->rightButton = ui::MakeButton("RightButton", &panel, {760, 320, 80, 80}, ">");
  garage->carParentTransform = engine::CreateGameObject("GarageCarStage", &panel);

  garage->statsPanel = ui::MakePanel("StatsPanel", &panel, {900, 140, 340, 360}, engine::Color{0.12f, 0.13f, 0.16f, 1});
  engine::Transform& stats = garage->statsPanel->transform();
  garage->speedSlider = StatRow(stats, 0, "Speed");
  garage->accelerationSlider = StatRow(stats, 1, "Acceleration");
  garage->controlSlider = StatRow(stats, 2, "Control");
  garage->fuelSlider = StatRow(stats, 3, "Fuel");
  garage->integritySlider = StatRow(stats, 4, "Integrity");

  // Covers the same rectangle as the stats panel. It is switched off below, so the garage starts
  // with the stats in view.
  garage->colorPanel = ui::MakePanel("ColorPanel", &panel, {900, 140, 340, 360}, engine::Color{0.12f, 0.13f, 0.16f, 1});
  auto swatches = ui::MakePanel("Swatches", &garage->colorPanel->transform(), {10, 10, 320, 340});
  swatches->AddComponent<SwatchGrid>();
  // The object that carries SwatchGrid is also the parent for colour buttons, which is how buttons
  // made from the template get laid out.
  garage->colorButtonParent = swatches;
  garage->colorButtonPrefab = SwatchTemplate();
  garage->colorPanel->SetActive(false);

  // The select and paint buttons lie within this strip's area but are its siblings, so hiding the
  // section takes away the price and buy button and leaves those two alone.
  garage->buySection = ui::MakePanel("BuySection", &panel, {340, 600, 600, 90});
  engine::Transform& buy = garage->buySection->transform();
  garage->buyPriceText = ui::MakeText("Price", &buy, {20, 25, 300, 40}, "", 28);
  garage->buyButton = ui::MakeButton("BuyButton", &buy, {380, 15, 200, 60}, "Buy");

  garage->selectButton = ui::MakeButton("SelectButton", &panel, {440, 610, 180, 60}, "Select");
  garage->colorButton = ui::MakeButton("ColorButton", &panel, {660, 610, 180, 60}, "Paint");

  // Hidden last, once every control the garage component refers to has been made and assigned.
  out.panel->SetActive(false);
  return out;
}

HomeCarView BuildHomeCarView(engine::GameObject& homePanel) {
  engine::BuildScope build;
  HomeCarView out;
  out.stage = engine::CreateGameObject("HomeCarStage");
  // The stage is made and hidden before the view component is added, and the view then receives it
  // as the parent for its car.
  out.stage->SetActive(false);
  out.view = homePanel.AddComponent<game::HomeUIController>();
  out.view->homeCarParentTransform = out.stage;
  return out;
}

}  // namespace content
