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

// Online screens. Panels are found by these object names.
inline constexpr const char* kMultiplayerPanel = "MultiplayerPanel";
inline constexpr const char* kRegionPanel = "RegionPanel";
inline constexpr const char* kServerListPanel = "ServerListPanel";
inline constexpr const char* kHostPanel = "HostPanel";
inline constexpr const char* kPrivateJoinPanel = "PrivateJoinPanel";
inline constexpr const char* kLobbyPanel = "LobbyPanel";
inline constexpr const char* kDisconnectionPanel = "DisconnectionPanel";
// Session list: header labels, the host and private-join entries.
inline constexpr const char* kRegionNameText = "RegionNameText";
inline constexpr const char* kRegionPingText = "RegionPingText";
inline constexpr const char* kActivePlayersText = "ActivePlayersText";
inline constexpr const char* kHostRoomButton = "HostRoomButton";
inline constexpr const char* kJoinPrivateRoomButton = "JoinPrivateRoomButton";
// Host panel (the room name and password fields, the map buttons, steppers, Host).
inline constexpr const char* kRoomNameInput = "RoomNameInput";
inline constexpr const char* kRoomPasswordInput = "RoomPasswordInput";
inline constexpr const char* kHostButton = "HostButton";
inline constexpr const char* kMetroButton = "MetroButton";
inline constexpr const char* kJungleButton = "JungleButton";
inline constexpr const char* kSnowButton = "SnowButton";
inline constexpr const char* kDesertButton = "DesertButton";
inline constexpr const char* kGameModeLeftButton = "GameModeLeftButton";
inline constexpr const char* kGameModeRightButton = "GameModeRightButton";
inline constexpr const char* kMaxPlayerLeftButton = "MaxPlayerLeftButton";
inline constexpr const char* kMaxPlayerRightButton = "MaxPlayerRightButton";
inline constexpr const char* kAiLeftButton = "AiLeftButton";
inline constexpr const char* kAiRightButton = "AiRightButton";
inline constexpr const char* kDifficultyLeftButton = "DifficultyLeftButton";
inline constexpr const char* kDifficultyRightButton = "DifficultyRightButton";
// Private join panel.
inline constexpr const char* kPrivateJoinNameInput = "PrivateJoinNameInput";
inline constexpr const char* kPrivateJoinPasswordInput = "PrivateJoinPasswordInput";
inline constexpr const char* kPrivateJoinButton = "PrivateJoinButton";
// Lobby panel and chat.
inline constexpr const char* kLobbyCountText = "LobbyCountText";
inline constexpr const char* kStartGameButton = "StartGameButton";
inline constexpr const char* kLeaveRoomButton = "LeaveRoomButton";
inline constexpr const char* kChatInput = "ChatInput";
inline constexpr const char* kChatSendButton = "ChatSendButton";
inline constexpr const char* kChatText = "ChatText";
inline constexpr const char* kDisconnectionBackButton = "DisconnectionBackButton";
// Rows: "RegionRow_<code>", "SessionRow_<session name>", "LobbyRow_<player name>". A region
// or session row is itself the button; a lobby row holds "ReadyButton" and "KickButton",
// and its labels "PlayerNameText" and "ReadyText". A session row's labels are
// "SessionNameText", "StatusText" and "PlayerCountText", its lock picture "LockImage".
std::string RegionRowName(const std::string& code);
std::string SessionRowName(const std::string& session);
std::string LobbyRowName(const std::string& player);
inline constexpr const char* kReadyButton = "ReadyButton";
inline constexpr const char* kKickButton = "KickButton";
}  // namespace menu

}  // namespace content
