#pragma once
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "menus/TrackAndSceneManager.h"

namespace content {

inline constexpr const char* kMapsAssetPath = "menu/assets/Maps.json";

// One map card of the menu: the map list row and its card texts.
struct MapCard {
  game::SceneData scene;
  std::string description;
  engine::Color preview;
};

// The map list asset; unreadable rows are logged and left out.
std::vector<MapCard> MapCardsAsset();

// Build index 4: the main menu with every panel, row container and binding, the map
// loader, the garage manager and the season pass.
engine::SceneDef MainMenuScene(int buildIndex = 4);

// Names of the controls that players (and the headless autopilot) press.
namespace menu {
inline constexpr const char* kNameInput = "NameInput";
inline constexpr const char* kSaveNameButton = "SaveNameButton";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kGarageButton = "GarageButton";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kCareerButton = "CareerButton";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kSinglePlayerButton = "SinglePlayerButton";
inline constexpr const char* kMultiplayerButton = "MultiplayerButton";
inline constexpr const char* kRaceButton = "RaceButton";
inline constexpr const char* kLapDecrease = "LapDecrease";
inline constexpr const char* kLapIncrease = "LapIncrease";
inline constexpr const char* kOpponentDecrease = "OpponentDecrease";
inline constexpr const char* kOpponentIncrease = "OpponentIncrease";
inline constexpr const char* kStartPosDecrease = "StartPosDecrease";
inline constexpr const char* kStartPosIncrease = "StartPosIncrease";
inline constexpr const char* kDifficultyDecrease = "DifficultyDecrease";
inline constexpr const char* kDifficultyIncrease = "DifficultyIncrease";
// Map cards are "MapCard_<build index>".
std::string MapCardName(int mapIndex);
}  // namespace menu

}  // namespace content
