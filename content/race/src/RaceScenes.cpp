/*
 * Turns a track asset into a complete race scene. A scene definition holds little more than the
 * track's name; when its build function runs, the track is loaded, then its objects, finish
 * trigger, difficulty speeds, cameras and HUD are created, and the references end up in the scene
 * initializer. Order matters: the reset component must exist before the HUD, whose reset button
 * calls it, and the HUD before the initializer's fields can be filled. The spawner and result row
 * templates are made on first use and reused afterwards.
 */
#include "content/race/RaceScenes.h"

#include <optional>
#include <string>
#include <utility>

#include "content/garage/Garage.h"
#include "content/multiplayer/NetworkTemplates.h"
#include "content/share/ShareButton.h"
#include "content/tracks/TrackBuilder.h"
#include "content/tracks/TrackData.h"
#include "core/GameData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "race/DifficultyManager.h"
#include "race/EDUI.h"
#include "race/GameplayMenuController.h"
#include "race/RaceCheckpoints.h"
#include "race/RaceEndItem.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/ResetCar.h"
#include "race/SceneInitializer.h"
#include "race/SingleplayerSetUp.h"
#include "ui/Build.h"
#include "ui/Listener.h"
#include "ui/RectTransform.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/TouchControl.h"
#include "vehicle/VehicleSceneManager.h"

namespace content {

namespace {

using engine::Color;
using engine::Rect;
using GO = engine::Ref<engine::GameObject>;

constexpr float kScreenW = 1280, kScreenH = 720;
constexpr Color kPanel{0.05f, 0.05f, 0.08f, 0.85f};
constexpr Color kAccent{0.9f, 0.45f, 0.1f, 1};
constexpr float kRowHeight = 44;
constexpr float kMaxFieldRows = 10;  // nine opponents and the player

// AI target speeds per difficulty, as shares of the track's own fast and slow speeds.
constexpr float kEasyShare = 0.7f, kMediumShare = 0.85f, kHardShare = 1.0f;

// Leaving out the background gives the standard panel colour, while an explicit nullopt reaches
// MakePanel as no colour, as for the full-screen holders of the controls and the pause menu.
GO Panel(std::string name, engine::Transform* parent, Rect rect, bool active,
         std::optional<Color> background = kPanel) {
  auto go = ui::MakePanel(std::move(name), parent, rect, background);
  go->SetActive(active);
  return go;
}

template <class T, class M, class... A>
void OnClick(const engine::Ref<ui::Button>& button, engine::Ref<T> target, M T::*method, A... fixed) {
  button->onClick.Add(ui::Bind(std::move(target), method, fixed...));
}

// Carries the HUD references that BuildRaceScene passes to the scene initializer, plus the canvas
// and RaceUI. Widgets such as the lap timer go straight into RaceUI and have no field here.
struct Hud {
  engine::Ref<game::RaceUI> raceUi;
  GO canvas;
  GO controllerPanel;
  GO timerPanel;
  engine::Ref<ui::Text> timerText;
  GO multiplayerPanel;
  engine::Ref<ui::Text> connected;
  GO waitPanel;
  engine::Ref<vehicle::TouchControl> throttle, handbrake, brake, steerRight, steerLeft, boost;
};

engine::Ref<vehicle::TouchControl> Control(const std::string& name, engine::Transform& panel, Rect rect) {
  auto image = ui::MakeImage(name, &panel, rect, {1, 1, 1, 0.35f});
  return image->gameObject().AddComponent<vehicle::TouchControl>();
}

// Needs hud.canvas to be set, since the panel is parented to it. The panel starts inactive and the
// six controls hang below it, so switching that one object shows or hides them together.
void BuildControls(Hud& hud) {
  hud.controllerPanel =
      Panel("ControllerPanel", &hud.canvas->transform(), {0, 0, kScreenW, kScreenH}, false, std::nullopt);
  auto& p = hud.controllerPanel->transform();
  hud.steerLeft = Control("SteerLeft", p, {40, 560, 120, 120});
  hud.steerRight = Control("SteerRight", p, {180, 560, 120, 120});
  hud.handbrake = Control("Handbrake", p, {860, 600, 100, 80});
  hud.boost = Control("Boost", p, {860, 500, 100, 80});
  hud.brake = Control("Brake", p, {980, 580, 110, 100});
  hud.throttle = Control("Throttle", p, {1110, 540, 130, 140});
}

// Adds the controller to the given panel and fills its fields. Only the two extra buttons of the
// settings panel get a click listener here; the others are handed to the controller as fields.
void BuildPauseMenu(engine::GameObject& pausePanel) {
  auto menu = pausePanel.AddComponent<game::GameplayMenuController>();
  auto& root = pausePanel.transform();
  menu->pauseButton = ui::MakeButton("PauseButton", &root, {1180, 20, 80, 60}, "II");

  // Centred on the canvas: 440 + 400 + 440 = 1280 and 180 + 360 + 180 = 720. The pause and
  // settings panels share it, so one takes the other's place.
  const Rect window{440, 180, 400, 360};
  menu->pauseMenuPanel = Panel("PauseMenuPanel", &root, window, true);
  auto& pm = menu->pauseMenuPanel->transform();
  ui::MakeText("Title", &pm, {0, 20, 400, 40}, "Paused", 28)->alignment = ui::TextAlign::Center;
  menu->backButton = ui::MakeButton("BackButton", &pm, {80, 90, 240, 56}, "Resume");
  menu->settingsButton = ui::MakeButton("SettingsButton", &pm, {80, 170, 240, 56}, "Settings");
  menu->raceQuitButton = ui::MakeButton("QuitButton", &pm, {80, 250, 240, 56}, "Quit Race");

  menu->settingsMenuPanel = Panel("SettingsMenuPanel", &root, window, true);
  auto& sp = menu->settingsMenuPanel->transform();
  ui::MakeText("Title", &sp, {0, 20, 400, 40}, "Settings", 28)->alignment = ui::TextAlign::Center;
  // The settings panel's own way out; the quit confirmation is reached from it too.
  OnClick(ui::MakeButton("SettingsBack", &sp, {80, 170, 240, 56}, "Back"), menu,
          &game::GameplayMenuController::OnBackButtonClicked);
  OnClick(ui::MakeButton("SettingsQuit", &sp, {80, 250, 240, 56}, "Quit Race"), menu,
          &game::GameplayMenuController::OnQuitButtonClicked);

  menu->quitConfrontationPanel = Panel("QuitConfirmationPanel", &root, {440, 240, 400, 220}, true);
  auto& qp = menu->quitConfrontationPanel->transform();
  ui::MakeText("Question", &qp, {0, 30, 400, 40}, "Leave the race?", 24)->alignment = ui::TextAlign::Center;
  menu->quitYesButton = ui::MakeButton("YesButton", &qp, {40, 130, 140, 56}, "Yes");
  menu->quitNoButton = ui::MakeButton("NoButton", &qp, {220, 130, 140, 56}, "No");
}

// On the scales below, 8000 rpm gives 8000 / 50 = 160, a full RPM slider, and 50 nitrous gives
// 0.5, half the NOS slider. The sliders start with RPM empty and NOS full.
void BuildDashboard(engine::Transform& canvas) {
  auto panel = ui::MakePanel("Dashboard", &canvas, {1000, 380, 260, 140}, Color{0, 0, 0, 0.4f});
  auto dash = panel->AddComponent<game::EDUI>();
  auto& p = panel->transform();
  // rpm / 50 and nitrous / 100 land in these ranges.
  dash->rpmSlider = ui::MakeSlider("RPM", &p, {10, 10, 240, 16}, 0, 160, 0);
  dash->nosSlider = ui::MakeSlider("NOS", &p, {10, 34, 240, 16}, 0, 1, 1);
  dash->speed = ui::MakeText("Speed", &p, {10, 60, 120, 60}, "00", 40);
  auto needle = ui::MakeImage("SpeedNeedle", &p, {200, 70, 4, 60}, kAccent);
  dash->speedNiddle = engine::RefTo(needle->gameObject());
}

// The canvas comes first because the panels and helpers below attach to it, and RaceUI follows so
// that its fields can be filled as the widgets appear. The caller passes a reset component that
// already exists.
Hud BuildHud(engine::Ref<game::ResetCar> reset) {
  Hud hud;
  hud.canvas = ui::MakePanel("RaceCanvas", nullptr, {0, 0, kScreenW, kScreenH});
  auto& canvas = hud.canvas->transform();
  auto raceUi = hud.canvas->AddComponent<game::RaceUI>();
  hud.raceUi = raceUi;

  auto info = ui::MakePanel("RaceInfo", &canvas, {20, 20, 300, 120}, Color{0, 0, 0, 0.4f});
  raceUi->lapTimer = ui::MakeText("LapTimer", &info->transform(), {10, 5, 280, 36}, "0:0:0", 28);
  raceUi->lapCount = ui::MakeText("LapCount", &info->transform(), {10, 45, 280, 30}, "0/0", 22);
  raceUi->positionCounter = ui::MakeText("Position", &info->transform(), {10, 80, 280, 30}, "0/0", 22);

  auto resetButton = ui::MakeButton("ResetButton", &canvas, {1180, 100, 80, 60}, "Reset", kAccent);
  OnClick(resetButton, std::move(reset), &game::ResetCar::ResetCarPos);
  raceUi->resetButton = engine::RefTo(resetButton->gameObject());

  BuildControls(hud);
  raceUi->controllerPanel = hud.controllerPanel;
  BuildDashboard(canvas);

  raceUi->pausePanel = Panel("PausePanel", &canvas, {0, 0, kScreenW, kScreenH}, true, std::nullopt);
  BuildPauseMenu(*raceUi->pausePanel);

  hud.timerPanel = Panel("TimerPanel", &canvas, {540, 260, 200, 160}, true);
  hud.timerText = ui::MakeText("TimerText", &hud.timerPanel->transform(), {0, 30, 200, 100}, "", 64);
  hud.timerText->alignment = ui::TextAlign::Center;

  hud.multiplayerPanel = Panel("MultiplayerPanel", &canvas, {390, 240, 500, 200}, false);
  ui::MakeText("Waiting", &hud.multiplayerPanel->transform(), {0, 30, 500, 40}, "Waiting for players", 26)->alignment =
      ui::TextAlign::Center;
  hud.connected = ui::MakeText("Connected", &hud.multiplayerPanel->transform(), {0, 100, 500, 50}, "0", 36);
  hud.connected->alignment = ui::TextAlign::Center;

  hud.waitPanel = Panel("WaitPanel", &canvas, {0, 0, kScreenW, kScreenH}, true, Color{0, 0, 0, 1});

  // Tall enough for a row per car of the largest field between the title and the buttons.
  constexpr float kResultsTop = 64, kButtonsHeight = 64, kMargin = 24;
  constexpr float kResultsHeight = kMaxFieldRows * kRowHeight;
  // 64 + 440 + 12 + 64 + 24 = 604, which leaves (720 - 604) / 2 = 58 above and below the panel.
  // Raising kMaxFieldRows uses that up: 12 rows make 692, and 13 make 736, more than the canvas
  // height.
  constexpr float kFinishHeight = kResultsTop + kResultsHeight + kMargin / 2 + kButtonsHeight + kMargin;
  raceUi->gameFinishPanel =
      Panel("GameFinishPanel", &canvas, {240, (kScreenH - kFinishHeight) / 2, 800, kFinishHeight}, false);
  auto& finish = raceUi->gameFinishPanel->transform();
  ui::MakeText("Title", &finish, {0, 12, 800, 44}, "Race Results", 32)->alignment = ui::TextAlign::Center;
  // The width of 720 matches a RaceEndRow and leaves 40 on either side of the 800 wide panel.
  raceUi->raceEndDataHolder = ui::MakePanel("Results", &finish, {40, kResultsTop, 720, kResultsHeight});
  raceUi->raceEndDataPrefab = RaceEndRowTemplate();
  // The button's top is 604 - 64 - 24 = 516 and the results end at 64 + 440 = 504, so half a
  // margin stays between them.
  OnClick(ui::MakeButton("ContinueButton", &finish,
                         {kMargin, kFinishHeight - kButtonsHeight - kMargin, 180, kButtonsHeight}, "Continue"),
          raceUi, &game::RaceUI::Return);
  AddShareButton(*raceUi->gameFinishPanel, {info, raceUi->resetButton});

  raceUi->netIssuePanel = Panel("NetIssuePanel", &canvas, {390, 240, 500, 220}, false);
  auto& net = raceUi->netIssuePanel->transform();
  ui::MakeText("Message", &net, {0, 30, 500, 40}, "Connection lost", 26)->alignment = ui::TextAlign::Center;
  OnClick(ui::MakeButton("MenuButton", &net, {160, 130, 180, 56}, "Main Menu"), raceUi, &game::RaceUI::Return);
  return hud;
}

// The object takes the finish line's position and rotation, so the box is sized along the line's
// own axes: width in x, depth in z, and a height of 4. As a trigger it detects cars without
// blocking them.
engine::Ref<game::RaceCheckpoints> BuildStartFinish(const tracks::FinishLine& line) {
  auto go = engine::CreateGameObject("StartFinishLine");
  go->transform().SetPositionAndRotation(line.center, line.rotation);
  auto box = go->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = {line.width, 4, line.depth};
  auto trigger = go->AddComponent<game::RaceCheckpoints>();
  trigger->immidietStart = true;
  return trigger;
}

// The first waypoint speaks for the whole list; the speeds of the others do not affect the result.
float FirstSpeed(const std::vector<engine::Ref<vehicle::Waypoint>>& list, float fallback) {
  return list.empty() ? fallback : list.front()->targetSpeed;
}

// Each difficulty holds a fast and a slow speed, in that order. With no waypoints at all, fast
// falls back to 150 and slow to 75, which gives 105 and 52.5 on low, 127.5 and 63.75 on mid, and
// 150 and 75 on high.
void BuildDifficulty(const tracks::TrackObjects& track, const std::shared_ptr<game::GameData>& data) {
  auto difficulty = engine::CreateGameObject("DifficultyManager")->AddComponent<game::DifficultyManager>();
  difficulty->data = data;
  const float fast = FirstSpeed(track.fastWaypoints, 150);
  const float slow = FirstSpeed(track.slowWaypoints, fast * 0.5f);
  difficulty->lowDifficulty = {fast * kEasyShare, slow * kEasyShare};
  difficulty->midDifficulty = {fast * kMediumShare, slow * kMediumShare};
  difficulty->highDifficulty = {fast * kHardShare, slow * kHardShare};
  difficulty->highSpeedWaypoints = track.fastWaypoints;
  difficulty->slowSpeedWaypoints = track.slowWaypoints;
}

// Loading is the only step inside the try and comes before this function creates any object, so an
// unreadable track leaves an empty scene and a logged error. Exceptions from the later steps reach
// the caller.
void BuildRaceScene(std::string_view trackName) {
  tracks::TrackData data;
  try {
    data = tracks::LoadTrack(trackName);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Race scene without a track: ") + e.what());
    return;
  }
  const auto gameData = game::GameDataAsset();
  const tracks::TrackObjects track = tracks::BuildTrack(data);
  const auto checkpoint = BuildStartFinish(track.finishLine);
  BuildPlayerVehicleManager();
  BuildDifficulty(track, gameData);

  auto sceneManager = engine::CreateGameObject("VehicleSceneManager")->AddComponent<vehicle::VehicleSceneManager>();
  auto cam = engine::CreateGameObject("RaceCamera")->AddComponent<vehicle::FollowCamera>();
  auto minimap = engine::CreateGameObject("MinimapCamera");

  auto initializerObject = engine::CreateGameObject("SceneInitializer");
  auto initializer = initializerObject->AddComponent<game::SceneInitializer>();
  // Sits on the initializer's object and is created ahead of BuildHud, which binds the reset
  // button to it.
  auto reset = initializerObject->AddComponent<game::ResetCar>();
  const Hud hud = BuildHud(reset);

  initializer->gameData = gameData;
  initializer->singleplayerSpawner = SinglePlayerSpawnerTemplate();
  initializer->multiplayerSpawner = MultiplayerSpawnerTemplate();
  initializer->startPos = track.startSlots;
  initializer->startCheckpoint = checkpoint;
  initializer->vehicles = PlayerVehiclesAsset();
  initializer->controllerPanel = hud.controllerPanel;
  initializer->throttle = hud.throttle;
  initializer->handbrake = hud.handbrake;
  initializer->brake = hud.brake;
  initializer->steerRight = hud.steerRight;
  initializer->steerLeft = hud.steerLeft;
  initializer->boost = hud.boost;
  initializer->cam = cam;
  initializer->sceneManager = sceneManager;
  initializer->minimapCamera = minimap;
  initializer->timerPanel = hud.timerPanel;
  initializer->timerText = hud.timerText;
  initializer->multiplayerPanel = hud.multiplayerPanel;
  initializer->waitPanel = hud.waitPanel;
  initializer->connected = hud.connected;
}

// The track asset of each map scene.
constexpr std::pair<int, std::string_view> kMapTracks[] = {
    {kCityMapIndex, "City"}, {kSnowMapIndex, "Snow"}, {kForestMapIndex, "Forest"}, {kDesertMapIndex, "Desert"}};

// An index outside the table gives an empty view: 4, for example, lies between Forest (3) and
// Desert (5) but belongs to no map. TrackTargetSpeeds relies on this to recognise such an index.
std::string_view TrackName(int buildIndex) {
  for (const auto& [index, name] : kMapTracks)
    if (index == buildIndex) return name;
  return {};
}

engine::SceneDef MapScene(int buildIndex, std::string name, std::string_view trackName) {
  engine::SceneDef scene;
  scene.buildIndex = buildIndex;
  scene.name = std::move(name);
  // The capture copies the view, not its characters, so trackName must refer to text that outlives
  // the scene definition; the string literals in kMapTracks do.
  scene.build = [trackName] { BuildRaceScene(trackName); };
  return scene;
}

}  // namespace

engine::TemplateRef SinglePlayerSpawnerTemplate() {
  static const engine::TemplateRef spawner = engine::MakeTemplate("SinglePlayerSpawner", [](engine::GameObject& root) {
    root.AddComponent<game::RaceManagement>();
    root.AddComponent<game::SingleplayerSetUp>()->RaceTimer = 3;
  });
  return spawner;
}

engine::TemplateRef RaceEndRowTemplate() {
  static const engine::TemplateRef row = engine::MakeTemplate("RaceEndRow", [](engine::GameObject& root) {
    // Rows stack in the order they are added under the holder.
    const float y = static_cast<float>(root.transform().GetSiblingIndex()) * kRowHeight;
    // The index is read once, while the row is built, so the row must already be under its holder
    // then. Index 3 gives y = 3 * 44 = 132; the tenth row, index 9, starts at 396 and, being 40
    // high, ends at 436, within the holder's 440.
    ui::SetRect(root, {0, y, 720, kRowHeight - 4});
    root.AddComponent<ui::Image>()->color = {1, 1, 1, 0.08f};
    auto item = root.AddComponent<game::RaceEndItem>();
    auto& t = root.transform();
    item->position = ui::MakeText("Position", &t, {10, 6, 60, 32}, "", 22);
    item->playername = ui::MakeText("PlayerName", &t, {80, 6, 320, 32}, "", 22);
    item->time = ui::MakeText("Time", &t, {410, 6, 160, 32}, "", 22);
    item->reward = ui::MakeText("Reward", &t, {580, 6, 130, 32}, "", 22);
  });
  return row;
}

engine::SceneDef CityMapScene() { return MapScene(kCityMapIndex, "CityMap", TrackName(kCityMapIndex)); }
engine::SceneDef SnowMapScene() { return MapScene(kSnowMapIndex, "SnowMap", TrackName(kSnowMapIndex)); }
engine::SceneDef ForestMapScene() { return MapScene(kForestMapIndex, "ForestMap", TrackName(kForestMapIndex)); }
engine::SceneDef DesertMapScene() { return MapScene(kDesertMapIndex, "DesertMap", TrackName(kDesertMapIndex)); }

std::vector<float> TrackTargetSpeeds(int buildIndex) {
  const std::string_view name = TrackName(buildIndex);
  if (name.empty()) return {};
  std::vector<float> speeds;
  try {
    for (const auto& w : tracks::LoadTrack(name).waypoints) speeds.push_back(w.targetSpeed);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("No target speeds: ") + e.what());
    // Values collected before a failure are dropped, so the caller gets the whole track's speeds
    // or none.
    return {};
  }
  return speeds;
}

std::vector<engine::SceneDef> RaceScenes() {
  return {CityMapScene(), SnowMapScene(), ForestMapScene(), DesertMapScene()};
}

}  // namespace content
