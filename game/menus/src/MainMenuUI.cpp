#include "menus/MainMenuUI.h"

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "menus/Need.h"
#include "menus/TrackAndSceneManager.h"

namespace game {
namespace {

MenuSessions* Sessions() {
  auto& s = MenuSessions::Instance.Get();
  return s ? s.get() : nullptr;
}

}  // namespace

void MainMenuUI::Awake() {
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
}

void MainMenuUI::Start() {
  waitingConnection = false;
  if (auto* sessions = Sessions(); sessions && sessions->HasMenuRunner()) CloseAllPanel();
  const std::string name = engine::PlayerPrefs::GetString("PlayerName");
  if (name.empty()) {
    SetPanel(NameSetPanel, true);
    return;
  }
  SetPanel(NameSetPanel, false);
  SetPanel(MainPanel, true);
  Need(gameData, "MainMenuUI.gameData").PlayerName = name;
  if (playerNameText) playerNameText->text = gameData->PlayerName;
}

void MainMenuUI::SetPanel(const engine::Ref<engine::GameObject>& panel, bool on) {
  if (panel) panel->SetActive(on);
}

void MainMenuUI::CloseAllPanel() {
  for (const auto* panel : {&NameSetPanel, &LoadingPanel, &MainPanel, &GaragePanel, &SettingsPanel, &CareerPanel,
                            &ModePanel, &LevelSelectPanel, &multiplayerPanel, &regionPanel, &serverListPanel,
                            &hostPanel, &privateJoinPanel, &lobbyPanel, &disconnectionPanel})
    SetPanel(*panel, false);
}

void MainMenuUI::SetSingleplayer() { Need(gameData, "MainMenuUI.gameData").gameType = GameType::SinglePlayer; }

void MainMenuUI::SetMultiplayer() { Need(gameData, "MainMenuUI.gameData").gameType = GameType::Multiplayer; }

void MainMenuUI::SetPlayerName() {
  const std::string& name = Need(gameData, "MainMenuUI.gameData").PlayerName;
  if (playerNameText) playerNameText->text = name;
  GameData& shared = SharedGameData();
  if (!engine::PlayerPrefs::HasKey("PlayerUserId")) {
    shared.PlayerUserId = engine::SystemInfo::deviceUniqueIdentifier();
    engine::PlayerPrefs::SetString("PlayerUserId", shared.PlayerUserId);
  } else {
    shared.PlayerUserId = engine::PlayerPrefs::GetString("PlayerUserId");
  }
}

void MainMenuUI::ShowMainMenu() {
  CloseAllPanel();
  SetPanel(MainPanel, true);
}

void MainMenuUI::ShowMode() {
  CloseAllPanel();
  SetPanel(ModePanel, true);
}

void MainMenuUI::MultiplayerSelected() {
  CloseAllPanel();
  auto* sessions = Sessions();
  if (sessions && sessions->GetConnected()) {
    waitingConnection = true;
    ShowSessionList();
    return;
  }
  SetPanel(multiplayerPanel, true);
  SetPanel(regionPanel, true);
  if (sessions) sessions->GetRegionList();
}

void MainMenuUI::ShowLevelSelect() {
  CloseAllPanel();
  Need(gameData, "MainMenuUI.gameData").gameType = GameType::SinglePlayer;
  SetPanel(LevelSelectPanel, true);
}

void MainMenuUI::ShowSessionList() {
  CloseAllPanel();
  if (!waitingConnection) return;
  waitingConnection = false;
  SetPanel(multiplayerPanel, true);
  SetPanel(serverListPanel, true);
  // The rows and their refresh come with the session list.
}

void MainMenuUI::SetUpRegions(const std::vector<net::RegionInfo>&) {}
void MainMenuUI::ThisRegionSelected(const std::string&) {}
engine::Routine MainMenuUI::UpdateActivePlayerAndPing() { co_return; }
void MainMenuUI::UpdateSessionList() {}
void MainMenuUI::UpdateLobby(const std::vector<LobbyEntry>&) {}
void MainMenuUI::SetLobbyMaster(bool) {}

void MainMenuUI::HostPanel() {
  CloseAllPanel();
  SetPanel(multiplayerPanel, true);
  SetPanel(hostPanel, true);
}

void MainMenuUI::PrivateJoinPanel() {
  CloseAllPanel();
  SetPanel(multiplayerPanel, true);
  SetPanel(privateJoinPanel, true);
}

void MainMenuUI::RoomName(const std::string& sesName) {
  if (privateJoinName) privateJoinName->SetText(sesName);
  if (auto* sessions = Sessions()) sessions->SetSessionJoinName(sesName);
}

void MainMenuUI::RoomPassword(const std::string& pass) {
  if (auto* sessions = Sessions()) sessions->SetSessionJoinPassword(pass);
}

void MainMenuUI::HostGame() {
  auto* sessions = Sessions();
  if (!sessions || !sessions->sessionJoinName()) return;
  const GameData& data = Need(gameData, "MainMenuUI.gameData");
  const SessionParams params{data.sceneIndex, data.playerCount, data.laps, data.includeAI};
  (void)sessions->HostGame(params);
}

void MainMenuUI::PLAY(bool isLocked) {
  const GameData& data = Need(gameData, "MainMenuUI.gameData");
  if (data.gameType != GameType::Multiplayer) {
    Need(trackAndScene, "MainMenuUI.trackAndScene").LoadScene(data.sceneIndex, true);
    return;
  }
  if (isLocked) {
    PrivateJoinPanel();
    return;
  }
  if (auto* sessions = Sessions()) sessions->JoinPublicSession();
}

void MainMenuUI::JoinPrivateGame() {
  if (auto* sessions = Sessions()) sessions->JoinPrivateSession();
}

void MainMenuUI::OpenLobby(engine::Ref<MenuLobby> lobby, bool master, int selfID, int maxPlayers) {
  CloseAllPanel();
  SetPanel(multiplayerPanel, true);
  SetPanel(lobbyPanel, true);
  lm = std::move(lobby);
  isMaster = master;
  playerId = selfID;
  maxPlayersInRoom = maxPlayers;
  SetPanel(startGameButton, master);
}

void MainMenuUI::SetDataToGameData(const SessionParams& para) {
  GameData& data = Need(gameData, "MainMenuUI.gameData");
  data.sceneIndex = para.sceneIndex;
  data.playerCount = para.maxPlayer;
  data.laps = para.laps;
  data.includeAI = para.hasAi;
}

void MainMenuUI::UpdateSelfReadyState(bool ready) {
  if (lm) lm->UpdateReadyState(ready);
}

void MainMenuUI::Kicked(int index) {
  if (lm) lm->RPC_Kicked(index);
}

void MainMenuUI::LoadGameSceneFromLobby() {
  if (canPlay) {
    if (lm) lm->CallLoadScene();
    return;
  }
  StartCoroutine(ShowNotReadyWarning());
}

engine::Routine MainMenuUI::ShowNotReadyWarning() {
  auto group = playerNotReadyWarning;
  if (!group) co_return;
  float alpha = 0;
  group->blocksRaycasts = true;
  while (alpha < 1) {
    alpha += 0.2f;
    group->alpha = alpha;
    co_await engine::WaitForSeconds(0.1f);
  }
  co_await engine::WaitForSeconds(1.5f);
  while (alpha > 0) {
    alpha -= 0.2f;
    group->alpha = alpha;
    co_await engine::WaitForSeconds(0.1f);
  }
  group->alpha = 0;
  group->blocksRaycasts = false;
}

void MainMenuUI::LeaveRoom() {
  if (auto& lobby = MenuLobby::instance.Get()) lobby->LeaveThisSession();
  CloseAllPanel();
}

void MainMenuUI::LoadMultiplayerScene(int index, bool realLoading) {
  Need(trackAndScene, "MainMenuUI.trackAndScene").LoadScene(index, realLoading);
}

void MainMenuUI::OpenLoadingPanel(const std::string& mapname) {
  CloseAllPanel();
  SetPanel(LoadingPanel, true);
  if (mapNameField) mapNameField->text = mapname;
}

void MainMenuUI::UpdateSlider(float value) {
  if (loadingSlider) loadingSlider->SetValue(value);
}

void MainMenuUI::ShowDisconnectionIssuePanel() {
  CloseAllPanel();
  SetPanel(disconnectionPanel, true);
}

}  // namespace game
