#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "menus/MenuSessions.h"
#include "menus/SessionParams.h"
#include "ui/CanvasGroup.h"
#include "ui/InputField.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace game {

class TrackAndSceneManager;
class SessionButton;
class LobbyData;

// The main-menu scene's controller: owns the screens and switches between them, and
// forwards the online controls to the session manager and the lobby object.
class MainMenuUI : public engine::Component {
 public:
  static inline engine::WorldStatic<engine::Ref<MainMenuUI>> Instance;

  // Editor-set.
  engine::Ref<ui::Text> playerNameText;

  engine::Ref<engine::GameObject> NameSetPanel;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::GameObject> MainPanel;
  engine::Ref<engine::GameObject> GaragePanel;
  engine::Ref<engine::GameObject> SettingsPanel;
  engine::Ref<engine::GameObject> CareerPanel;
  engine::Ref<engine::GameObject> ModePanel;
  engine::Ref<engine::GameObject> LevelSelectPanel;
  engine::Ref<engine::GameObject> multiplayerPanel;
  engine::Ref<engine::GameObject> regionPanel;
  engine::Ref<engine::GameObject> serverListPanel;
  engine::Ref<engine::GameObject> hostPanel;
  engine::Ref<engine::GameObject> privateJoinPanel;
  engine::Ref<engine::GameObject> lobbyPanel;
  engine::Ref<engine::GameObject> disconnectionPanel;
  // The shared frame's Back control: hidden in the lobby, which is left only by Leave or a kick.
  engine::Ref<engine::GameObject> multiplayerBackButton;
  // The disconnection panel's message.
  engine::Ref<ui::Text> disconnectionText;

  engine::Ref<engine::GameObject> regionListContentHolder;
  engine::Ref<engine::GameObject> sessionListContentHolder;
  engine::Ref<engine::GameObject> lobbyDataContentHolder;

  engine::TemplateRef regionPrefab;     // carries a RegionButton on the root or a child
  engine::TemplateRef sessionPrefab;    // carries a SessionButton
  engine::TemplateRef lobbyDataPrefab;  // carries a LobbyData

  engine::Ref<ui::Text> regionName;
  engine::Ref<ui::Text> regionPing;
  engine::Ref<ui::Text> activePlayers;
  engine::Ref<ui::InputField> privateJoinName;
  // The host panel's room-name input; hosting uses what it shows.
  engine::Ref<ui::InputField> hostNameField;
  // The password inputs of the host and private-join panels; emptied when either opens.
  engine::Ref<ui::InputField> hostPasswordField;
  engine::Ref<ui::InputField> privateJoinPassword;

  engine::Ref<ui::Text> activePlayersInLobby;
  engine::Ref<engine::GameObject> startGameButton;
  engine::Ref<ui::CanvasGroup> playerNotReadyWarning;
  bool isMaster = false;
  int playerId = 0;
  int maxPlayersInRoom = 0;

  engine::Ref<ui::Text> mapNameField;
  engine::Ref<ui::Slider> loadingSlider;

  bool waitingConnection = false;

  std::shared_ptr<GameData> gameData;
  engine::Ref<TrackAndSceneManager> trackAndScene;

  std::vector<engine::Ref<SessionButton>> sessionButtons;
  std::map<std::string, engine::Ref<LobbyData>> lobbyDataDict;

  engine::Ref<MenuLobby> lm;
  bool canPlay = false;

  // Name of the session-list refresh routine; one runs at a time.
  static constexpr const char* kRefreshRoutine = "UpdateActivePlayerAndPing";
  static constexpr const char* kConnectionLost = "Connection lost";

  void CloseAllPanel();
  void SetSingleplayer();
  void SetMultiplayer();
  void SetPlayerName();
  void ShowMainMenu();
  void ShowMode();
  void MultiplayerSelected();
  void ShowLevelSelect();
  void SetUpRegions(const std::vector<net::RegionInfo>& regions);
  void ThisRegionSelected(const std::string& regionCode);
  void ShowSessionList();
  engine::Routine UpdateActivePlayerAndPing();
  void UpdateSessionList();
  void HostPanel();
  void PrivateJoinPanel();
  void RoomName(const std::string& sesName);
  void RoomPassword(const std::string& pass);
  void HostGame();
  void PLAY(bool isLocked);
  void JoinPrivateGame();
  void OpenLobby(engine::Ref<MenuLobby> lobby, bool master, int selfID, int maxPlayers);
  void SetDataToGameData(const SessionParams& para);
  void UpdateLobby(const std::vector<LobbyEntry>& data);
  // The lobby's master changed: the start and kick controls follow it.
  void SetLobbyMaster(bool master);
  void UpdateSelfReadyState(bool ready);
  void Kicked(int index);
  void LoadGameSceneFromLobby();
  engine::Routine ShowNotReadyWarning();
  void LeaveRoom();
  void LoadMultiplayerScene(int index, bool realLoading);
  void OpenLoadingPanel(const std::string& mapname);
  void UpdateSlider(float value);
  void ShowDisconnectionIssuePanel();
  // The disconnection panel with another message (a refused host, say).
  void ShowNotice(const std::string& message);

 protected:
  void Awake() override;
  void Start() override;

 private:
  static void SetPanel(const engine::Ref<engine::GameObject>& panel, bool on);
  static bool IsOn(const engine::Ref<engine::GameObject>& panel);
  // The shared multiplayer frame with one of its screens.
  void OpenInFrame(const engine::Ref<engine::GameObject>& screen);
  // A screen the player chose is open (not only the main panel, a notice or nothing).
  bool PlayerScreenOpen() const;
  void ClearTypedPassword();
  void SetUpLobbyRow(LobbyData& row, const std::string& name, bool ready, int id) const;
};

}  // namespace game
