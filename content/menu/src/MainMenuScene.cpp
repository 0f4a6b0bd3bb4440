/*
 * Builds the main menu scene in code: the engine receives a builder function, and running it
 * creates the menu controller, the map loader and a canvas of panels. The JSON map list is read
 * once per build and feeds the loader's scene list, the level select cards and the host panel's
 * preview colours. Panels that several screens refer to are created first, because the build
 * functions copy those references into controllers and click handlers. Each build function then
 * fills its panels and hands the controls to components, which act on them at run time. MainMenuUI
 * is the shared hub: it holds the panels, the online fields and the row templates.
 */
#include "content/menu/MainMenuScene.h"

#include <exception>
#include <functional>
#include <string>

#include "content/garage/Garage.h"
#include "content/seasonpass/SeasonPass.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "menus/ChatUI.h"
#include "menus/HostRoomUIController.h"
#include "menus/LobbyData.h"
#include "menus/MainMenuUI.h"
#include "menus/MapDataUIController.h"
#include "menus/ModeUIController.h"
#include "menus/MyCareerUIController.h"
#include "menus/NameUIPanel.h"
#include "menus/RegionButton.h"
#include "menus/SessionButton.h"
#include "menus/SettingsUIController.h"
#include "menus/SinglePlayerLevelController.h"
#include "menus/TopHUDController.h"
#include "menus/TrackAndSceneManager.h"
#include "ui/Build.h"
#include "ui/CanvasGroup.h"
#include "ui/Listener.h"
#include "ui/RectTransform.h"

namespace content {

// Index 7 gives "MapCard_7". BuildLevelSelectPanel names its buttons through this function too, so
// code that looks a card up this way stays in step if the format changes.
std::string menu::MapCardName(int mapIndex) { return "MapCard_" + std::to_string(mapIndex); }
// The row names come from the row classes themselves, so the format is defined in one place and
// this wrapper spares callers the menu controller headers.
std::string menu::RegionRowName(const std::string& code) { return game::RegionButton::RowName(code); }
std::string menu::SessionRowName(const std::string& session) { return game::SessionButton::RowName(session); }
std::string menu::LobbyRowName(const std::string& player) { return game::LobbyData::RowName(player); }

// Failure is graded: an unreadable file or a wrong top-level shape gives an empty list, while a
// bad row costs just that row. Callers must accept an empty list; BuildMainMenu then makes no
// level cards and MapPreview falls back to its grey.
std::vector<MapCard> MapCardsAsset() {
  std::vector<MapCard> cards;
  engine::Json asset;
  try {
    asset = engine::LoadJsonAsset(kMapsAssetPath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Map list unreadable: ") + e.what());
    return cards;
  }
  // The order of the tests matters: "maps" is indexed only after the root is known to be an object
  // that contains it.
  if (!asset.is_object() || !asset.contains("maps") || !asset["maps"].is_array()) {
    engine::Debug::LogError(std::string(kMapsAssetPath) + ": no \"maps\" array");
    return cards;
  }
  for (const auto& row : asset["maps"]) {
    // The try block sits inside the loop so that an exception ends one row and the loop goes on
    // with the next. The card joins the list as the last step, so a half-read one is never
    // returned.
    try {
      MapCard card;
      engine::JsonField(row, "mapIndex", card.scene.mapIndex);
      engine::JsonField(row, "mapName", card.scene.mapName);
      engine::JsonField(row, "description", card.description);
      const auto& c = row.at("preview");
      // Four numbers are required. at() throws on a missing key or index, so a row with "preview":
      // [0.2, 0.4, 0.6] fails at at(3) and is left out; elements past the fourth are not read.
      card.preview = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()};
      cards.push_back(std::move(card));
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string(kMapsAssetPath) + ": map row left out: " + e.what());
    }
  }
  // Reached both for an empty "maps" array and when each row was rejected. In the second case this
  // line follows the messages of the single rows.
  if (cards.empty()) engine::Debug::LogError(std::string(kMapsAssetPath) + ": \"maps\" holds no readable map");
  return cards;
}

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// The full-screen rectangle of the canvas and of Panel(). The fixed positions in the build
// functions are laid out against 1280 by 720, so another size here means revisiting them.
constexpr engine::Rect kScreen{0, 0, 1280, 720};
const engine::Color kPanelColor{0.08f, 0.09f, 0.12f, 1};
const engine::Color kCardColor{0.16f, 0.17f, 0.22f, 1};

Ref<GameObject> Panel(const char* name, Transform& parent) {
  return ui::MakePanel(name, &parent, kScreen, kPanelColor);
}

// For buttons whose click target is known at build time; the handler may be a ui::Bind result or a
// lambda. Buttons driven by a controller, such as the stepper arrows, are made with ui::MakeButton
// and get no handler here.
template <class F>
Ref<ui::Button> Button(const char* name, Transform& parent, engine::Rect rect, const char* label, F&& onClick) {
  auto button = ui::MakeButton(name, &parent, rect, label);
  button->onClick.Add(std::forward<F>(onClick));
  return button;
}

// The back control of a screen: back to the main panel.
Ref<GameObject> BackToMain(Transform& panel, const Ref<game::MainMenuUI>& menu) {
  // Returns the button's object rather than the button component, because MainMenuUI keeps the
  // multiplayer frame's back control as an object. The other callers ignore the result.
  return Button(menu::kBackButton, panel, {20, 20, 120, 48}, "Back", ui::Bind(menu, &game::MainMenuUI::ShowMainMenu))
      ->gameObject()
      .RefAs<GameObject>();
}

// A screen that the main panel opens and the menu only closes.
std::function<void()> Open(Ref<game::MainMenuUI> menu, Ref<GameObject> panel, std::function<void()> then = {}) {
  // The references are captured by value because the handler outlives the build call, and they are
  // tested at click time. Closing comes before SetActive so that the panel being opened is not
  // closed again. `then` runs last, with its panel already active, and is tested because calling
  // an empty std::function throws.
  return [menu = std::move(menu), panel = std::move(panel), then = std::move(then)] {
    if (!menu || !panel) return;
    menu->CloseAllPanel();
    panel->SetActive(true);
    if (then) then();
  };
}

// Carries the three controls from MakeStepper to Wire. It holds no count or range; those belong to
// the controller that receives the controls.
struct Stepper {
  Ref<ui::Button> decrease, increase;
  Ref<ui::Text> value;
};

// Columns are fixed and the caller picks just the height: title from 700, "<" from 930 to 978,
// value from 990 to 1130, ">" from 1140 to 1188. The value text starts empty for the controller to
// fill. The title's object name is derived, so "Laps" becomes "LapsTitle".
Stepper MakeStepper(Transform& parent, float y, const char* title, const char* decreaseName, const char* increaseName,
                    const char* valueName) {
  ui::MakeText(std::string(title) + "Title", &parent, {700, y, 220, 40}, title, 18);
  Stepper s;
  s.decrease = ui::MakeButton(decreaseName, &parent, {930, y, 48, 40}, "<");
  s.value = ui::MakeText(valueName, &parent, {990, y, 140, 40}, "", 18);
  s.value->alignment = ui::TextAlign::Center;
  s.increase = ui::MakeButton(increaseName, &parent, {1140, y, 48, 40}, ">");
  return s;
}

// Hands a stepper's controls to the panel fields that drive it.
void Wire(const Stepper& s, Ref<ui::Button>& decrease, Ref<ui::Button>& increase, Ref<ui::Text>& value) {
  // The parameters refer to the controller's own fields, so these assignments fill them in place.
  // Callers must pass decrease before increase: both have the same type, so swapping them would
  // compile and reverse the arrows.
  decrease = s.decrease;
  increase = s.increase;
  value = s.value;
}

// Creates its own panel, unlike the screens filled by the next functions, and takes the main panel
// as an argument so that NameUIPanel knows where to go on. m.gameData must be set before this
// call, since the reference is copied here.
void BuildNamePanel(game::MainMenuUI& m, Transform& canvas, const Ref<GameObject>& mainPanel) {
  m.NameSetPanel = Panel("NameSetPanel", canvas);
  Transform& t = m.NameSetPanel->transform();
  ui::MakeText("Title", &t, {440, 220, 400, 40}, "Enter your name", 24);
  auto name = m.NameSetPanel->AddComponent<game::NameUIPanel>();
  name->gameData = m.gameData;
  name->nameInputField = ui::MakeInputField(menu::kNameInput, &t, {440, 280, 400, 48}, 16);  // fits the online name
  name->saveButton = ui::MakeButton(menu::kSaveNameButton, &t, {540, 350, 200, 52}, "Save");
  name->mainMenuPanel = mainPanel;
}

// `m` and `menu` are the same component: the plain reference is for filling fields during the
// build, the Ref is what click handlers keep. SettingsPanel and CareerPanel must already exist,
// because Open copies their references.
void BuildMainPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu, Transform& canvas) {
  Transform& t = m.MainPanel->transform();
  m.playerNameText = ui::MakeText("PlayerName", &t, {20, 20, 400, 40}, "", 22);
  auto hud = ui::MakePanel("TopHUD", &t, {1000, 20, 260, 40});
  ui::MakeText("CoinLabel", &hud->transform(), {0, 0, 100, 40}, "Coins", 18);
  hud->AddComponent<game::TopHUDController>()->coinText =
      ui::MakeText("CoinText", &hud->transform(), {110, 0, 150, 40}, "", 22);
  BuildHomeCarView(*m.MainPanel);

  Button(menu::kPlayButton, t, {540, 560, 200, 60}, "Play", ui::Bind(menu, &game::MainMenuUI::ShowMode));
  // The garage panel is created here, so the field has to be assigned before the Garage button is
  // made. Open copies the reference at that moment; an empty one would make each click return
  // without effect.
  auto garage = BuildGaragePanel(canvas);
  m.GaragePanel = garage.panel;
  BackToMain(m.GaragePanel->transform(), menu);
  // The garage loads its data on each opening, not once at build time. Open runs this step after
  // the panel is active, and the garage reference is checked separately from the panel's.
  Button(menu::kGarageButton, t, {300, 560, 200, 60}, "Garage", Open(menu, m.GaragePanel, [g = garage.garage] {
           if (g) g->LoadData();
         }));
  Button(menu::kSettingsButton, t, {780, 560, 200, 60}, "Settings", Open(menu, m.SettingsPanel));
  Button(menu::kCareerButton, t, {1020, 560, 200, 60}, "Career", Open(menu, m.CareerPanel));
}

// Apart from the back button, no handler is attached here. The sliders, buttons and toggle are
// only created and stored in SettingsUIController's fields, so their behaviour is to be changed in
// that class.
void BuildSettingsPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu) {
  Transform& t = m.SettingsPanel->transform();
  BackToMain(t, menu);
  auto s = m.SettingsPanel->AddComponent<game::SettingsUIController>();
  ui::MakeText("VolumeTitle", &t, {300, 140, 200, 40}, "Sound", 18);
  s->volumeSlider = ui::MakeSlider("VolumeSlider", &t, {520, 140, 400, 40});
  ui::MakeText("MusicTitle", &t, {300, 200, 200, 40}, "Music", 18);
  s->musicSlider = ui::MakeSlider("MusicSlider", &t, {520, 200, 400, 40});
  ui::MakeText("GraphicsTitle", &t, {300, 270, 200, 40}, "Graphics", 18);
  // Creates one quality choice and writes it straight into the controller fields passed by
  // reference. The buttons are 120 wide and start at 520, 660 and 800, which leaves gaps of 20.
  const auto quality = [&](const char* name, const char* label, float x, Ref<ui::Button>& button,
                           Ref<ui::Image>& mark) {
    button = ui::MakeButton(name, &t, {x, 270, 120, 44}, label);
    mark = ui::MakeImage("Selected", &button->transform(), {x, 316, 120, 6}, {0.3f, 0.8f, 1, 1});
  };
  quality("LowGraphicsButton", "Low", 520, s->lowGraphicsButton, s->lowGraphicsSelectedImage);
  quality("MediumGraphicsButton", "Medium", 660, s->mediumGraphicsButton, s->mediumGraphicsSelectedImage);
  quality("HighGraphicsButton", "High", 800, s->highGraphicsButton, s->highGraphicsSelectedImage);
  ui::MakeText("ControlsTitle", &t, {300, 350, 200, 40}, "Controls", 18);
  s->buttonControlButton = ui::MakeButton("ButtonControlButton", &t, {520, 350, 120, 44}, "Buttons");
  s->wheelControlButton = ui::MakeButton("WheelControlButton", &t, {660, 350, 120, 44}, "Wheel");
  s->tiltControlButton = ui::MakeButton("TiltControlButton", &t, {800, 350, 120, 44}, "Tilt");
  ui::MakeText("DebugTitle", &t, {300, 420, 200, 40}, "Debug", 18);
  s->debugToggle = ui::MakeToggle("DebugToggle", &t, {520, 420, 44, 44});
}

void BuildCareerPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu) {
  Transform& t = m.CareerPanel->transform();
  BackToMain(t, menu);
  auto c = m.CareerPanel->AddComponent<game::MyCareerUIController>();
  // Only the value text is returned, because the title never changes. Object names derive from the
  // title: "Third" makes "ThirdTitle" and "ThirdValue", so rewording a title also renames its
  // objects.
  const auto row = [&](const char* title, float y) {
    ui::MakeText(std::string(title) + "Title", &t, {400, y, 300, 40}, title, 18);
    return ui::MakeText(std::string(title) + "Value", &t, {720, y, 200, 40}, "", 18);
  };
  c->totalCoinWonText = row("Coins won", 180);
  c->totalChampionWonText = row("Champion", 240);
  c->totalRunnerUpWonText = row("Runner-up", 300);
  c->totalThirdWonText = row("Third", 360);
}

// The controller gets copies of the home, level select and multiplayer panel references, so those
// panels must exist by now. Its back button has no handler here, unlike the ones made by
// BackToMain; it is handed to the controller together with homePanel.
void BuildModePanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu) {
  Transform& t = m.ModePanel->transform();
  auto mode = m.ModePanel->AddComponent<game::ModeUIController>();
  mode->homePanel = m.MainPanel;
  mode->singlePlayerPanel = m.LevelSelectPanel;
  mode->multiPlayerPanel = m.multiplayerPanel;
  mode->backButton = ui::MakeButton(menu::kBackButton, &t, {20, 20, 120, 48}, "Back");
  mode->singlePlayerButton = ui::MakeButton(menu::kSinglePlayerButton, &t, {340, 300, 260, 90}, "Single player");
  // One click carries two handlers, with the mode setter added ahead of the call that changes the
  // screen. The multiplayer button follows the same pattern, so keep each pair together and in
  // this order.
  mode->singlePlayerButton->onClick.Add(ui::Bind(menu, &game::MainMenuUI::SetSingleplayer));
  mode->singlePlayerButton->onClick.Add(ui::Bind(menu, &game::MainMenuUI::ShowLevelSelect));
  mode->multiPlayerButton = ui::MakeButton(menu::kMultiplayerButton, &t, {680, 300, 260, 90}, "Multiplayer");
  mode->multiPlayerButton->onClick.Add(ui::Bind(menu, &game::MainMenuUI::SetMultiplayer));
  mode->multiPlayerButton->onClick.Add(ui::Bind(menu, &game::MainMenuUI::MultiplayerSelected));
}

// Each map card becomes a button with its own MapDataUIController, and the level controller
// collects them in map list order. With an empty list the panel still gets its Race button, texts
// and steppers.
void BuildLevelSelectPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu, const std::vector<MapCard>& cards) {
  Transform& t = m.LevelSelectPanel->transform();
  auto level = m.LevelSelectPanel->AddComponent<game::SinglePlayerLevelController>();
  level->modeUIPanel = m.ModePanel;
  level->backButton = ui::MakeButton(menu::kBackButton, &t, {20, 20, 120, 48}, "Back");
  level->playButton = ui::MakeButton(menu::kRaceButton, &t, {1020, 620, 220, 64}, "Race");
  // A click supplies no argument, so the false that PLAY takes is bound in here.
  level->playButton->onClick.Add(ui::Bind(menu, &game::MainMenuUI::PLAY, false));

  // One name, one description and one picture serve all cards: each card's controller receives
  // references to these same three widgets along with its own texts and sprite.
  auto mapName = ui::MakeText("MapName", &t, {60, 420, 560, 40}, "", 24);
  auto description = ui::MakeText("MapDescription", &t, {60, 470, 560, 80}, "", 16);
  auto preview = ui::MakeImage("MapPreview", &t, {60, 100, 560, 300});
  // Cards are 130 wide and advance by 140, so they start at 60, 200, 340 and so on. Six end at
  // 890; a seventh would reach 1030 and touch the Race button, which starts at 1020 at the same
  // height.
  float x = 60;
  for (const MapCard& card : cards) {
    // The enum is cast to a number just for the object name; the controller keeps the enum value.
    // Rows need distinct indices for their cards to be told apart by name.
    const int index = static_cast<int>(card.scene.mapIndex);
    auto button = ui::MakeButton(menu::MapCardName(index), &t, {x, 580, 130, 90}, card.scene.mapName, kCardColor);
    auto controller = button->gameObject().AddComponent<game::MapDataUIController>();
    controller->mapScene = card.scene.mapIndex;
    controller->mapButton = button;
    controller->mapName = card.scene.mapName;
    controller->mapDescription = card.description;
    // The preview is a sprite made from the row's four colour numbers, so a new map needs no
    // picture file for its card.
    controller->mapPreview = ui::MakeSprite(card.scene.mapName + "Preview", card.preview);
    controller->mapNameText = mapName;
    controller->mapDescriptionText = description;
    controller->mapPreviewHolder = preview;
    level->mapsUIControllers.push_back(controller);
    x += 140;
  }

  Wire(MakeStepper(t, 120, "Laps", menu::kLapDecrease, menu::kLapIncrease, "LapCount"), level->lapDecreaseButton,
       level->lapIncreaseButton, level->lapCountText);
  Wire(MakeStepper(t, 190, "Opponents", menu::kOpponentDecrease, menu::kOpponentIncrease, "OpponentCount"),
       level->opponentDecreaseButton, level->opponentIncreaseButton, level->opponentCountText);
  Wire(MakeStepper(t, 260, "Start position", menu::kStartPosDecrease, menu::kStartPosIncrease, "StartPos"),
       level->startPosDecreaseButton, level->startPosIncreaseButton, level->startPosText);
  Wire(MakeStepper(t, 330, "Difficulty", menu::kDifficultyDecrease, menu::kDifficultyIncrease, "Difficulty"),
       level->difficultyDecreaseButton, level->difficultyIncreaseButton, level->difficultyText);
}

// Stacks the rows of a list from the top in their container order; the toolkit has no
// layout groups.
class RowStack : public engine::Component {
 public:
  // RowList overwrites the width and row height for its list; the gap keeps this default in each
  // list built here.
  float width = 600;
  float rowHeight = 52;
  float gap = 6;

 protected:
  // Positions are worked out anew on each LateUpdate, so rows can be added or removed without
  // telling the list. With height 52 and gap 6 the rows start at 0, 58 and 116. The rectangle set
  // here replaces the one RowRoot gave the row.
  void LateUpdate() override {
    float y = 0;
    for (auto* child : transform().children()) {
      auto& row = child->gameObject();
      // A row awaiting destruction can still be among the children. Skipping it before `y`
      // advances lets the next rows close up at once: if the second of three is pending, the third
      // moves from 116 to 58.
      if (row.IsDestroyPending()) continue;
      ui::SetRect(row, {0, y, width, rowHeight});
      y += rowHeight + gap;
    }
  }
};

// The returned object is the container that rows are to be parented to. Row width follows the
// list's rectangle, while the height must be passed to match the template: 52 for regions and
// lobby players, 56 for sessions.
Ref<GameObject> RowList(const char* name, Transform& parent, engine::Rect rect, float rowHeight) {
  auto list = ui::MakePanel(name, &parent, rect);
  auto stack = list->AddComponent<RowStack>();
  stack->width = rect.width;
  stack->rowHeight = rowHeight;
  return list;
}

// A label that shows text typed by other players: never read as markup.
Ref<ui::Text> PlainText(const char* name, Transform& parent, engine::Rect rect, int fontSize) {
  auto text = ui::MakeText(name, &parent, rect, "", fontSize);
  text->richText = false;
  return text;
}

// A row template's root: its card and its row component; clicking the card runs `onClick`.
template <class Row>
Ref<Row> RowRoot(GameObject& root, float width, float height, void (Row::*onClick)() = nullptr) {
  ui::SetRect(root, {0, 0, width, height});
  root.AddComponent<ui::Image>()->color = kCardColor;
  auto row = root.AddComponent<Row>();
  // The handler is bound to the component added just above, so that step has to come first. Lobby
  // rows pass no handler; their root then gets no Button, and just the Ready and Kick buttons
  // inside respond.
  if (onClick) root.AddComponent<ui::Button>()->onClick.Add(ui::Bind(row, onClick));
  return row;
}

engine::TemplateRef RegionRowTemplate() {
  // The static makes the template once, on the first call, and later builds of the scene reuse it.
  // The session and lobby templates work the same way.
  static const engine::TemplateRef row = engine::MakeTemplate("RegionRow", [](GameObject& root) {
    auto region = RowRoot(root, 600, 52, &game::RegionButton::OnClick);
    region->text = PlainText("RegionText", root.transform(), {16, 8, 560, 36}, 20);
  });
  return row;
}

engine::TemplateRef SessionRowTemplate() {
  static const engine::TemplateRef row = engine::MakeTemplate("SessionRow", [](GameObject& root) {
    // The two sprites are static inside the builder, so they are made once and shared however
    // often the builder runs.
    static const ui::SpriteRef open = ui::MakeSprite("OpenSession", {0.3f, 0.8f, 0.4f, 1});
    static const ui::SpriteRef locked = ui::MakeSprite("LockedSession", {0.85f, 0.3f, 0.3f, 1});
    auto session = RowRoot(root, 800, 56, &game::SessionButton::OnClick);
    Transform& t = root.transform();
    session->openSprite = open;
    session->lockSprite = locked;
    session->lockStatusImage = ui::MakeImage("LockImage", &t, {12, 12, 32, 32});
    session->sessionNameField = PlainText("SessionNameText", t, {60, 10, 400, 36}, 20);
    session->statusText = ui::MakeText("StatusText", &t, {480, 10, 160, 36}, "", 18);
    session->playerCountText = ui::MakeText("PlayerCountText", &t, {660, 10, 120, 36}, "", 18);
  });
  return row;
}

engine::TemplateRef LobbyRowTemplate() {
  static const engine::TemplateRef row = engine::MakeTemplate("LobbyRow", [](GameObject& root) {
    // The row type has to be written out here: without a handler argument the compiler has nothing
    // to deduce it from.
    auto data = RowRoot<game::LobbyData>(root, 700, 52);
    Transform& t = root.transform();
    data->playerNameField = PlainText("PlayerNameText", t, {16, 8, 300, 36}, 20);
    // The ready and not-ready icons occupy the same rectangle, so they are meant to be shown one
    // at a time. LobbyData receives their objects, which can be switched on and off whole.
    data->isReadyIcon =
        ui::MakeImage("ReadyIcon", &t, {330, 14, 24, 24}, {0.3f, 0.9f, 0.4f, 1})->gameObject().RefAs<GameObject>();
    data->isNotReadyIcon =
        ui::MakeImage("NotReadyIcon", &t, {330, 14, 24, 24}, {0.9f, 0.3f, 0.3f, 1})->gameObject().RefAs<GameObject>();
    data->isReadyField = ui::MakeText("ReadyText", &t, {364, 8, 140, 36}, "", 18);
    data->readyButton =
        Button(menu::kReadyButton, t, {514, 6, 80, 40}, "Ready", ui::Bind(data, &game::LobbyData::OnReadyClick));
    data->readyButton->interactable = false;  // only the own row's toggle works
    auto kick = Button(menu::kKickButton, t, {604, 6, 80, 40}, "Kick", ui::Bind(data, &game::LobbyData::OnKickClick));
    // This field holds the button's object, not the button, because the control is hidden
    // altogether. The Ready button stays visible and is merely made non-interactable.
    data->kickButton = kick->gameObject().RefAs<GameObject>();
    data->kickButton->SetActive(false);  // the master's control
  });
  return row;
}

// Map buttons of the host panel: build index, name and preview colour from the map list.
ui::SpriteRef MapPreview(const std::vector<MapCard>& cards, game::MapSceneIndex map, const char* name) {
  // The first row with the wanted index wins; later duplicates are not looked at.
  for (const MapCard& card : cards)
    if (card.scene.mapIndex == map) return ui::MakeSprite(name, card.preview);
  // Reached when the map list is empty or lacks this map. The neutral grey ensures that the host
  // panel gets a sprite for each of its four maps.
  return ui::MakeSprite(name, {0.4f, 0.4f, 0.45f, 1});
}

void BuildHostPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu, const std::vector<MapCard>& cards) {
  using M = game::MainMenuUI;
  Transform& host = m.hostPanel->transform();
  ui::MakeText("RoomNameTitle", &host, {40, 0, 400, 30}, "Room name", 16);
  m.hostNameField = ui::MakeInputField(menu::kRoomNameInput, &host, {40, 30, 400, 48}, 16);
  // Each edit is passed on to MainMenuUI as it happens. The private join panel binds its fields to
  // the same RoomName and RoomPassword handlers, so a change to either handler affects both
  // hosting and joining.
  m.hostNameField->onValueChanged.Add(ui::Bind(menu, &M::RoomName));
  ui::MakeText("RoomPasswordTitle", &host, {40, 90, 400, 30}, "Password (empty: public)", 16);
  m.hostPasswordField = ui::MakeInputField(menu::kRoomPasswordInput, &host, {40, 120, 400, 48}, 16);
  m.hostPasswordField->onValueChanged.Add(ui::Bind(menu, &M::RoomPassword));
  Button(menu::kHostButton, host, {40, 540, 240, 56}, "Host", ui::Bind(menu, &M::HostGame));

  auto room = m.hostPanel->AddComponent<game::HostRoomUIController>();
  ui::MakeText("MapSelectionTitle", &host, {40, 190, 400, 30}, "Map Selection", 18);
  // Captions are fixed here, while the preview colours below come from the map list. Button and
  // enum names differ for two maps: metro is CityMap and jungle is ForestMap, so keep the pairs
  // aligned when adding a map.
  room->metroButton = ui::MakeButton(menu::kMetroButton, &host, {40, 230, 130, 60}, "Metro", kCardColor);
  room->jungleButton = ui::MakeButton(menu::kJungleButton, &host, {180, 230, 130, 60}, "Jungle", kCardColor);
  room->snowButton = ui::MakeButton(menu::kSnowButton, &host, {320, 230, 130, 60}, "Snow Mountain", kCardColor);
  room->desertButton = ui::MakeButton(menu::kDesertButton, &host, {460, 230, 130, 60}, "Desert", kCardColor);
  room->metroPreview = MapPreview(cards, game::MapSceneIndex::CityMap, "MetroPreview");
  room->junglePreview = MapPreview(cards, game::MapSceneIndex::ForestMap, "JunglePreview");
  room->snowPreview = MapPreview(cards, game::MapSceneIndex::SnowMap, "SnowPreview");
  room->desertPreview = MapPreview(cards, game::MapSceneIndex::DesertMap, "DesertPreview");
  room->mapPreviewImage = ui::MakeImage("MapPreviewImage", &host, {40, 310, 550, 180});
  room->mapNameText = ui::MakeText("MapNameText", &host, {40, 494, 550, 36}, "", 22);

  Wire(MakeStepper(host, 40, "Game Mode", menu::kGameModeLeftButton, menu::kGameModeRightButton, "GameModeText"),
       room->gameModeLeftButton, room->gameModeRightButton, room->gameModeText);
  Wire(MakeStepper(host, 110, "Max Players", menu::kMaxPlayerLeftButton, menu::kMaxPlayerRightButton, "MaxPlayerText"),
       room->maxPlayerLeftButton, room->maxPlayerRightButton, room->maxPlayerText);
  Wire(MakeStepper(host, 180, "AI Opponents", menu::kAiLeftButton, menu::kAiRightButton, "AiText"), room->aiLeftButton,
       room->aiRightButton, room->aiText);
  Wire(MakeStepper(host, 250, "Opponent Difficulty", menu::kDifficultyLeftButton, menu::kDifficultyRightButton,
                   "DifficultyText"),
       room->difficultyLeftButton, room->difficultyRightButton, room->difficultyText);
}

void BuildLobbyPanel(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu) {
  using M = game::MainMenuUI;
  Transform& lobby = m.lobbyPanel->transform();
  m.activePlayersInLobby = ui::MakeText(menu::kLobbyCountText, &lobby, {40, 0, 200, 40}, "", 22);
  // The holder and the row template are stored as a pair for MainMenuUI; no player row is created
  // during the build. The region and session lists are prepared in the same way.
  m.lobbyDataContentHolder = RowList("LobbyList", lobby, {40, 60, 700, 480}, 52);
  m.lobbyDataPrefab = LobbyRowTemplate();
  m.startGameButton =
      Button(menu::kStartGameButton, lobby, {900, 480, 300, 64}, "Start", ui::Bind(menu, &M::LoadGameSceneFromLobby))
          ->gameObject()
          .RefAs<GameObject>();
  Button(menu::kLeaveRoomButton, lobby, {900, 560, 300, 56}, "Leave", ui::Bind(menu, &M::LeaveRoom));
  auto warning = ui::MakePanel("NotReadyWarning", &lobby, {440, 240, 400, 80}, engine::Color{0.6f, 0.1f, 0.1f, 1});
  ui::MakeText("Text", &warning->transform(), {0, 0, 400, 80}, "Not every player is ready", 18);
  m.playerNotReadyWarning = warning->AddComponent<ui::CanvasGroup>();
  // The warning is hidden by transparency and its object stays active. Since it lies across the
  // player list, it must also let clicks through; otherwise the invisible panel would swallow
  // presses meant for the rows beneath.
  m.playerNotReadyWarning->alpha = 0;
  m.playerNotReadyWarning->blocksRaycasts = false;

  auto chatPanel = ui::MakePanel("ChatPanel", &lobby, {760, 0, 500, 460}, kCardColor);
  Transform& c = chatPanel->transform();
  auto chat = chatPanel->AddComponent<game::ChatUI>();
  chat->messageText = ui::MakeText(menu::kChatText, &c, {10, 10, 480, 380}, "", 14);
  chat->msgField = ui::MakeInputField(menu::kChatInput, &c, {10, 400, 370, 48}, 64);
  // ChatUI hears of each change to the field, starting from the disabled Send button set below. No
  // click handler is added to Send here; the button is handed to ChatUI.
  chat->msgField->onValueChanged.Add(ui::Bind(chat, &game::ChatUI::UpdateInputMessage));
  chat->sendButton = ui::MakeButton(menu::kChatSendButton, &c, {390, 400, 100, 48}, "Send");
  chat->sendButton->interactable = false;  // nothing typed yet
}

// The online screens inside the shared multiplayer frame, and the disconnection notice.
void BuildMultiplayerPanels(game::MainMenuUI& m, const Ref<game::MainMenuUI>& menu, const std::vector<MapCard>& cards,
                            Transform& canvas) {
  Transform& frame = m.multiplayerPanel->transform();
  m.multiplayerBackButton = BackToMain(frame, menu);
  // Online screens start at height 80, below the frame's back button, which ends at 68, and reach
  // down to 720. Each starts inactive because they share one parent: opening the frame must not
  // reveal them all at once.
  const auto screen = [&](const char* name) {
    auto panel = ui::MakePanel(name, &frame, {0, 80, 1280, 640});
    panel->SetActive(false);
    return panel;
  };
  using M = game::MainMenuUI;

  m.regionPanel = screen(menu::kRegionPanel);
  ui::MakeText("Title", &m.regionPanel->transform(), {40, 0, 400, 40}, "Choose a region", 22);
  m.regionListContentHolder = RowList("RegionList", m.regionPanel->transform(), {40, 60, 600, 560}, 52);
  m.regionPrefab = RegionRowTemplate();

  m.serverListPanel = screen(menu::kServerListPanel);
  Transform& list = m.serverListPanel->transform();
  m.regionName = PlainText(menu::kRegionNameText, list, {40, 0, 400, 40}, 22);
  ui::MakeText("PingTitle", &list, {460, 0, 60, 40}, "Ping", 18);
  m.regionPing = ui::MakeText(menu::kRegionPingText, &list, {520, 0, 80, 40}, "", 18);
  ui::MakeText("OnlineTitle", &list, {620, 0, 80, 40}, "Online", 18);
  m.activePlayers = ui::MakeText(menu::kActivePlayersText, &list, {700, 0, 80, 40}, "", 18);
  m.sessionListContentHolder = RowList("SessionList", list, {40, 60, 800, 560}, 56);
  m.sessionPrefab = SessionRowTemplate();
  Button(menu::kHostRoomButton, list, {900, 60, 300, 56}, "Host a room", ui::Bind(menu, &M::HostPanel));
  Button(menu::kJoinPrivateRoomButton, list, {900, 130, 300, 56}, "Join a private room",
         ui::Bind(menu, &M::PrivateJoinPanel));

  m.hostPanel = screen(menu::kHostPanel);
  // hostPanel must be assigned before this call, since BuildHostPanel reads it from `m`. The same
  // holds for lobbyPanel and BuildLobbyPanel.
  BuildHostPanel(m, menu, cards);

  m.privateJoinPanel = screen(menu::kPrivateJoinPanel);
  Transform& join = m.privateJoinPanel->transform();
  ui::MakeText("RoomNameTitle", &join, {40, 0, 400, 30}, "Room name", 16);
  m.privateJoinName = ui::MakeInputField(menu::kPrivateJoinNameInput, &join, {40, 30, 400, 48}, 16);
  m.privateJoinName->onValueChanged.Add(ui::Bind(menu, &M::RoomName));
  ui::MakeText("PasswordTitle", &join, {40, 90, 400, 30}, "Password", 16);
  m.privateJoinPassword = ui::MakeInputField(menu::kPrivateJoinPasswordInput, &join, {40, 120, 400, 48}, 16);
  m.privateJoinPassword->onValueChanged.Add(ui::Bind(menu, &M::RoomPassword));
  Button(menu::kPrivateJoinButton, join, {40, 190, 240, 56}, "Join", ui::Bind(menu, &M::JoinPrivateGame));

  m.lobbyPanel = screen(menu::kLobbyPanel);
  BuildLobbyPanel(m, menu);

  // Parented to the canvas, not to the multiplayer frame, so the notice can be shown while that
  // frame is closed.
  m.disconnectionPanel = Panel(menu::kDisconnectionPanel, canvas);
  m.disconnectionText = ui::MakeText("Text", &m.disconnectionPanel->transform(), {340, 260, 600, 40},
                                     game::MainMenuUI::kConnectionLost, 24);
  Button(menu::kDisconnectionBackButton, m.disconnectionPanel->transform(), {540, 340, 200, 56}, "OK",
         ui::Bind(menu, &M::ShowMainMenu));
}

void BuildLoadingPanel(game::MainMenuUI& m, Transform& canvas) {
  m.LoadingPanel = Panel("LoadingPanel", canvas);
  Transform& t = m.LoadingPanel->transform();
  m.mapNameField = ui::MakeText("MapName", &t, {440, 280, 400, 48}, "", 28);
  m.mapNameField->alignment = ui::TextAlign::Center;
  // The bar runs from 0 to 1 and starts at 0, so progress is given as a fraction.
  m.loadingSlider = ui::MakeSlider("LoadingBar", &t, {340, 360, 600, 24}, 0, 1, 0);
}

void BuildMainMenu() {
  const auto gameData = game::GameDataAsset();
  const auto cards = MapCardsAsset();

  BuildPlayerVehicleManager();
  BuildSeasonPass();

  auto loaderObject = engine::CreateGameObject("TrackAndSceneManager");
  auto loader = loaderObject->AddComponent<game::TrackAndSceneManager>();
  loader->gameData = gameData;
  // The loader receives just the scene part of each card, in map list order; descriptions and
  // preview colours are for the menu panels.
  for (const MapCard& card : cards) loader->scenes.push_back(card.scene);

  auto menu = engine::CreateGameObject("MainMenu")->AddComponent<game::MainMenuUI>();
  game::MainMenuUI& m = *menu;
  // Set before any panel is built, because BuildNamePanel copies this reference into its own
  // component.
  m.gameData = gameData;
  m.trackAndScene = loader;

  auto canvas = ui::MakePanel("Canvas", nullptr, kScreen);
  Transform& c = canvas->transform();
  // Created first so every control can name its target.
  m.MainPanel = Panel("MainPanel", c);
  m.SettingsPanel = Panel("SettingsPanel", c);
  m.CareerPanel = Panel("CareerPanel", c);
  m.ModePanel = Panel("ModePanel", c);
  m.LevelSelectPanel = Panel("LevelSelectPanel", c);
  // The text must equal menu::kMultiplayerPanel, the name by which this panel is looked up.
  m.multiplayerPanel = Panel("MultiplayerPanel", c);

  // These calls also create the remaining panels: name entry, garage, the online screens, the
  // disconnection notice and loading. That is why CloseAllPanel comes after them, when the panel
  // fields are filled.
  BuildNamePanel(m, c, m.MainPanel);
  BuildMainPanel(m, menu, c);
  BuildSettingsPanel(m, menu);
  BuildCareerPanel(m, menu);
  BuildModePanel(m, menu);
  BuildLevelSelectPanel(m, menu, cards);
  BuildMultiplayerPanels(m, menu, cards, c);
  BuildLoadingPanel(m, c);

  // Every screen starts closed; the controller opens the first one.
  m.CloseAllPanel();
}

}  // namespace

// Nothing is built here: the index and name are stored with a function that does the work when it
// is invoked. Each invocation reads the map list afresh, while the row templates are kept from the
// first one.
engine::SceneDef MainMenuScene(int buildIndex) {
  return {buildIndex, "MainMenu", [] { BuildMainMenu(); }};
}

}  // namespace content
