/*
 * Switches the panels of the main menu and links them to the session layer in MenuSessions and
 * MenuLobby. Most screens open by running CloseAllPanel and then turning on one panel, directly or
 * through OpenInFrame. Going online leads from MultiplayerSelected through SetUpRegions and
 * ThisRegionSelected to ShowSessionList, whose routine refreshes the session rows once a second.
 * OpenLobby then stores the lobby, the own id and the master flag, which the lobby rows and the
 * ready and kick calls depend on. Race settings travel between the screens in gameData.
 */
#include "menus/MainMenuUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/ChatUI.h"
#include "menus/LobbyData.h"
#include "menus/RegionButton.h"
#include "menus/SessionButton.h"
#include "menus/TrackAndSceneManager.h"

namespace game {
namespace {

MenuSessions* Sessions() {
  auto& s = MenuSessions::Instance.Get();
  return s ? s.get() : nullptr;
}

// A copy of the template under the holder, with its T on the root or below it. None, with
// an error logged, when the editor references leave no such row; the caller stops filling
// its list there (one error a refresh, not one a row).
template <class T>
engine::Ref<T> NewRow(const engine::TemplateRef& prefab, const engine::Ref<engine::GameObject>& holder,
                      const char* what) {
  // Both references are checked before anything is instantiated, so a failure here leaves no
  // half-made row behind.
  if (!Required(prefab, what)) return {};
  if (!holder) {
    engine::Debug::LogError(std::string(what) + " has no holder");
    return {};
  }
  auto row = engine::Instantiate(*prefab, &holder->transform());
  auto component = row->GetComponentInChildren<T>(true);
  if (!component) {
    engine::Debug::LogError(std::string(what) + " (template \"" + prefab->name() + "\") carries no row component");
    // A row nothing can fill would pile up on every refresh.
    engine::Destroy(*row);
  }
  return component;
}

// Milliseconds of a round-trip time in seconds, cut toward zero; nonsense reads as 0.
int WholeMilliseconds(double seconds) {
  // For example 0.0456 s gives 45.6 and reads as 45. The finite check comes after the
  // multiplication, so it also catches a product that overflowed. The clamp has to come before the
  // cast, because converting a double outside the range of int is undefined behaviour.
  const double ms = std::trunc(seconds * 1000.0);
  if (!std::isfinite(ms)) return 0;
  return static_cast<int>(std::clamp(ms, double{std::numeric_limits<std::int32_t>::min()},
                                     double{std::numeric_limits<std::int32_t>::max()}));
}

}  // namespace

void MainMenuUI::Awake() {
  // The first menu to wake keeps the Instance slot; a later one destroys its own object and leaves
  // the slot alone.
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
}

void MainMenuUI::Start() {
  waitingConnection = false;
  // This has to come before the SetPanel calls below, or it would close the panel they open.
  if (auto* sessions = Sessions(); sessions && sessions->HasMenuRunner()) CloseAllPanel();
  const std::string name = engine::PlayerPrefs::GetString("PlayerName");
  // Without a stored name only the name panel opens and the rest of the start is skipped.
  // NameUIPanel carries on from there: it stores the name, shows the main panel and calls
  // SetPlayerName.
  if (name.empty()) {
    SetPanel(NameSetPanel, true);
    return;
  }
  SetPanel(NameSetPanel, false);
  SetPanel(MainPanel, true);
  GameData* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  data->PlayerName = name;
  if (playerNameText) playerNameText->text = data->PlayerName;
  // Back from an online race whose region re-join finished before this menu loaded.
  if (auto* sessions = Sessions(); sessions && sessions->GetConnected() && sessions->TakeReturnToSessionList()) {
    // Set before the call, so that ShowSessionList opens the list whatever its own
    // TakeReturnToSessionList returns this second time.
    waitingConnection = true;
    ShowSessionList();
  }
}

void MainMenuUI::SetPanel(const engine::Ref<engine::GameObject>& panel, bool on) {
  if (panel) panel->SetActive(on);
}

bool MainMenuUI::IsOn(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); }

// Shows a multiplayer screen together with the panel that frames it. It closes no other screen, so
// callers run CloseAllPanel first.
void MainMenuUI::OpenInFrame(const engine::Ref<engine::GameObject>& screen) {
  SetPanel(multiplayerPanel, true);
  SetPanel(screen, true);
  // Backing out of the lobby would leave the session running behind the player.
  SetPanel(multiplayerBackButton, screen != lobbyPanel);
}

// Tells ShowSessionList whether a returning player is busy elsewhere. The main panel isn't in the
// list either, so a player who is on the main menu is still taken to the session list.
bool MainMenuUI::PlayerScreenOpen() const {
  // The lobby of a session that has ended and the list itself do not count.
  for (const auto* panel : {&NameSetPanel, &LoadingPanel, &GaragePanel, &SettingsPanel, &CareerPanel, &ModePanel,
                            &LevelSelectPanel, &regionPanel, &hostPanel, &privateJoinPanel})
    if (IsOn(*panel)) return true;
  return false;
}

// A new panel has to be added to this list, or it stays visible under whichever screen opens next.
void MainMenuUI::CloseAllPanel() {
  for (const auto* panel : {&NameSetPanel, &LoadingPanel, &MainPanel, &GaragePanel, &SettingsPanel, &CareerPanel,
                            &ModePanel, &LevelSelectPanel, &multiplayerPanel, &regionPanel, &serverListPanel,
                            &hostPanel, &privateJoinPanel, &lobbyPanel, &disconnectionPanel})
    SetPanel(*panel, false);
}

void MainMenuUI::SetSingleplayer() {
  if (auto* data = Required(gameData, "MainMenuUI.gameData")) data->gameType = GameType::SinglePlayer;
}

void MainMenuUI::SetMultiplayer() {
  if (auto* data = Required(gameData, "MainMenuUI.gameData")) data->gameType = GameType::Multiplayer;
}

void MainMenuUI::SetPlayerName() {
  const GameData* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  if (playerNameText) playerNameText->text = data->PlayerName;
  GameData* shared = SharedGameData();
  if (!shared) return;
  // The id is taken from the device only when none is stored; after that the stored value is used,
  // so it stays the same from one start to the next.
  if (!engine::PlayerPrefs::HasKey("PlayerUserId")) {
    shared->PlayerUserId = engine::SystemInfo::deviceUniqueIdentifier();
    engine::PlayerPrefs::SetString("PlayerUserId", shared->PlayerUserId);
  } else {
    shared->PlayerUserId = engine::PlayerPrefs::GetString("PlayerUserId");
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
  // An existing connection skips the region choice. waitingConnection is set because
  // ShowSessionList opens the list only for a player who is waiting or returning.
  if (sessions && sessions->GetConnected()) {
    waitingConnection = true;
    ShowSessionList();
    return;
  }
  OpenInFrame(regionPanel);
  if (sessions) sessions->GetRegionList();
}

void MainMenuUI::ShowLevelSelect() {
  CloseAllPanel();
  auto* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  data->gameType = GameType::SinglePlayer;
  SetPanel(LevelSelectPanel, true);
}

// Builds one row for each region, lowest ping first. Each row gets a reference to this menu and
// reports its click through ThisRegionSelected.
void MainMenuUI::SetUpRegions(const std::vector<net::RegionInfo>& regions) {
  // A list that arrives again replaces the rows of the last one.
  auto* holder = Required(regionListContentHolder, "MainMenuUI.regionListContentHolder");
  if (!holder) return;
  for (auto* child : holder->transform().children()) engine::Destroy(child->gameObject());
  std::vector<net::RegionInfo> sorted = regions;
  // The stable sort keeps regions with equal pings in the order they arrived: pings 80, 30, 80
  // become 30, the first 80, the second 80. It works on a copy because the argument is const.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const net::RegionInfo& a, const net::RegionInfo& b) { return a.RegionPing < b.RegionPing; });
  for (const auto& region : sorted) {
    auto row = NewRow<RegionButton>(regionPrefab, regionListContentHolder, "MainMenuUI.regionPrefab");
    if (!row) break;
    row->SetUp(region.RegionCode, engine::RefTo(*this));
  }
}

void MainMenuUI::ThisRegionSelected(const std::string& regionCode) {
  CloseAllPanel();
  // Set before JoinRegion, so a ShowSessionList call that arrives during the join already finds
  // it. Until that call comes, all panels stay closed.
  waitingConnection = true;
  if (auto* sessions = Sessions()) sessions->JoinRegion(regionCode);
  if (regionName) regionName->text = RegionHeaderName(regionCode);
}

// A waiting player gets the list in any case. A returning one gets it unless PlayerScreenOpen
// finds another screen, which is then left untouched. With neither flag set, the panels are closed
// and the list isn't opened.
void MainMenuUI::ShowSessionList() {
  // After a lobby or race ended normally the re-join brings the player back to the list,
  // unless they have since gone to another screen of their own.
  auto* sessions = Sessions();
  const bool returning = sessions && sessions->TakeReturnToSessionList();
  if (!waitingConnection && returning && PlayerScreenOpen()) return;
  CloseAllPanel();
  if (!waitingConnection && !returning) return;
  waitingConnection = false;
  OpenInFrame(serverListPanel);
  // A menu loaded after the region join never saw the region chosen.
  if (const std::string region = sessions ? sessions->GetRegion() : MenuSessions::kNoRegion;
      regionName && region != MenuSessions::kNoRegion)
    regionName->text = RegionHeaderName(region);
  // The old routine is stopped first, so opening the list repeatedly never leaves two refresh
  // loops running side by side.
  StopCoroutine(kRefreshRoutine);
  StartCoroutine(kRefreshRoutine, UpdateActivePlayerAndPing());
}

engine::Routine MainMenuUI::UpdateActivePlayerAndPing() {
  // The loop also runs while the private join panel is open, so the rows stay current behind it.
  // It ends by itself at the first check that finds both panels off.
  while (IsOn(serverListPanel) || IsOn(privateJoinPanel)) {
    auto* sessions = Sessions();
    if (!sessions) co_return;
    if (activePlayers) activePlayers->text = engine::Str(sessions->GetPlayerCount());
    if (regionPing) regionPing->text = engine::Str(WholeMilliseconds(sessions->GetPing()));
    UpdateSessionList();
    co_await engine::WaitForSeconds(1);
  }
}

// Matches the rows to the current session list by name in three steps. With rows A and B and
// sessions B and C, row A is destroyed, row B is updated and drops out of the copied list, and C,
// the only one left, gets a new row. Rows that survive keep their objects instead of being rebuilt
// each second.
void MainMenuUI::UpdateSessionList() {
  auto* sessions = Sessions();
  std::vector<net::SessionInfo> listed = sessions ? sessions->GetSessionList() : std::vector<net::SessionInfo>{};
  const auto isListed = [&](const std::string& name) {
    return std::any_of(listed.begin(), listed.end(), [&](const net::SessionInfo& s) { return s.Name == name; });
  };
  // This step also drops empty references, which is why the next one can use the rows without a
  // check.
  std::erase_if(sessionButtons, [&](const engine::Ref<SessionButton>& row) {
    if (row && isListed(row->sessionName)) return false;
    if (row) engine::Destroy(row->gameObject());
    return true;
  });
  std::erase_if(listed, [&](const net::SessionInfo& session) {
    bool shown = false;
    for (const auto& row : sessionButtons)
      if (row->sessionName == session.Name) {
        row->UpdateInfo(session);
        shown = true;
      }
    return shown;
  });
  for (const auto& session : listed) {
    auto row = NewRow<SessionButton>(sessionPrefab, sessionListContentHolder, "MainMenuUI.sessionPrefab");
    if (!row) break;
    // Having a "password" property is what marks a session as locked; its value isn't looked at.
    // The mark is set only when the row is made, as UpdateInfo doesn't touch it.
    row->SetUp(session.Properties.ContainsKey("password"), session);
    sessionButtons.push_back(std::move(row));
  }
}

// Adds what the row can't know itself: whether it belongs to this player and whether this player
// is the master. Both come from the fields OpenLobby stores, so these must be set before rows are
// filled.
void MainMenuUI::SetUpLobbyRow(LobbyData& row, const std::string& name, bool ready, int id) const {
  row.SetUp(name, ready, id == playerId, isMaster, id);
}

void MainMenuUI::UpdateLobby(const std::vector<LobbyEntry>& data) {
  if (activePlayersInLobby)
    activePlayersInLobby->text = engine::Format("{0}/{1}", static_cast<int>(data.size()), maxPlayersInRoom);
  // A race needs at least two players, all of them ready. One ready player alone gives false, and
  // so do three players of whom one isn't ready. LoadGameSceneFromLobby reads this result later.
  canPlay = data.size() > 1 && std::all_of(data.begin(), data.end(), [](const LobbyEntry& e) { return e.isReady; });
  std::erase_if(lobbyDataDict, [&](const auto& shown) {
    const auto isListed = [&](const LobbyEntry& e) { return e.name == shown.first; };
    if (std::any_of(data.begin(), data.end(), isListed)) return false;
    if (shown.second) engine::Destroy(shown.second->gameObject());
    return true;
  });
  for (const LobbyEntry& entry : data) {
    // The lookup inserts an empty entry for a new name. If no row can be made, the entry is erased
    // again, so the map doesn't keep a name without a row.
    auto& row = lobbyDataDict[entry.name];
    if (!row) row = NewRow<LobbyData>(lobbyDataPrefab, lobbyDataContentHolder, "MainMenuUI.lobbyDataPrefab");
    if (!row) {
      lobbyDataDict.erase(entry.name);
      break;
    }
    SetUpLobbyRow(*row, entry.name, entry.isReady, entry.playerID);
  }
}

void MainMenuUI::SetLobbyMaster(bool master) {
  isMaster = master;
  SetPanel(startGameButton, master);
  // Every row is filled again from its own stored values, because the kick and ready buttons
  // depend on who the master is.
  for (const auto& [name, row] : lobbyDataDict)
    if (row) SetUpLobbyRow(*row, row->playerName, row->isReady, row->playerID);
}

void MainMenuUI::HostPanel() {
  CloseAllPanel();
  OpenInFrame(hostPanel);
  ClearTypedPassword();
  // A row clicked earlier named another room; host the one this panel shows.
  auto* sessions = Sessions();
  // A name that was never set counts as empty here. With an empty field RoomName is then not
  // called, the name stays unset, and HostGame returns without hosting.
  if (sessions && hostNameField && sessions->sessionJoinName().value_or("") != hostNameField->text())
    RoomName(hostNameField->text());
}

void MainMenuUI::PrivateJoinPanel() {
  CloseAllPanel();
  OpenInFrame(privateJoinPanel);
  ClearTypedPassword();
}

// A password typed for one room must not lock or unlock the next one by accident.
void MainMenuUI::ClearTypedPassword() {
  for (const auto* field : {&hostPasswordField, &privateJoinPassword})
    if (*field) (*field)->SetTextWithoutNotify("");
  // The fields were emptied without notifying their listeners, so the password held by the
  // sessions object has to be reset separately.
  RoomPassword("");
}

// Keeps the private join field and the name held by the sessions object equal. SessionButton calls
// it before PLAY, which takes no room name.
void MainMenuUI::RoomName(const std::string& sesName) {
  if (privateJoinName) privateJoinName->SetText(sesName);
  if (auto* sessions = Sessions()) sessions->SetSessionJoinName(sesName);
}

void MainMenuUI::RoomPassword(const std::string& pass) {
  if (auto* sessions = Sessions()) sessions->SetSessionJoinPassword(pass);
}

// Needs a room name, set through RoomName, and gameData; without either nothing is hosted.
void MainMenuUI::HostGame() {
  auto* sessions = Sessions();
  if (!sessions || !sessions->sessionJoinName()) return;
  const GameData* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  const SessionParams params{data->sceneIndex, data->playerCount, data->laps, data->includeAI};
  (void)sessions->HostGame(params);
}

// Starts whatever gameType asks for. Single player loads the chosen scene and ignores isLocked. In
// multiplayer a locked room first asks for its password, and JoinPrivateGame does the joining
// later; an open room is joined at once.
void MainMenuUI::PLAY(bool isLocked) {
  const GameData* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  if (data->gameType != GameType::Multiplayer) {
    if (auto* loader = Required(trackAndScene, "MainMenuUI.trackAndScene")) loader->LoadScene(data->sceneIndex, true);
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

// Has to run before the lobby calls that use lm, since UpdateSelfReadyState, Kicked and
// LoadGameSceneFromLobby do nothing with the lobby while lm is empty. The chat history is cleared
// so that messages from an earlier room don't show up in this one.
void MainMenuUI::OpenLobby(engine::Ref<MenuLobby> lobby, bool master, int selfID, int maxPlayers) {
  CloseAllPanel();
  OpenInFrame(lobbyPanel);
  lm = std::move(lobby);
  isMaster = master;
  playerId = selfID;
  maxPlayersInRoom = maxPlayers;
  SetPanel(startGameButton, master);
  if (auto& chat = ChatUI::instance.Get()) chat->ClearHistory();
}

// Takes over a session's settings into gameData, the reverse of what HostGame does when it builds
// SessionParams.
void MainMenuUI::SetDataToGameData(const SessionParams& para) {
  GameData* data = Required(gameData, "MainMenuUI.gameData");
  if (!data) return;
  data->sceneIndex = para.sceneIndex;
  data->playerCount = para.maxPlayer;
  data->laps = para.laps;
  data->includeAI = para.hasAi;
}

void MainMenuUI::UpdateSelfReadyState(bool ready) {
  if (lm) lm->UpdateReadyState(ready);
}

void MainMenuUI::Kicked(int index) {
  if (lm) lm->RPC_Kicked(index);
}

// Uses canPlay as the last UpdateLobby left it; if it is false, the warning is shown instead of
// loading.
void MainMenuUI::LoadGameSceneFromLobby() {
  if (canPlay) {
    if (lm) lm->CallLoadScene();
    return;
  }
  StartCoroutine(ShowNotReadyWarning());
}

// Fades the warning in over about half a second (steps of 0.2 every 0.1 s), holds it for 1.5 s and
// fades it out again at the same rate. Raycasts are blocked for the whole time.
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
  // Repeated float subtraction need not land exactly on 0 and can end slightly below it, so the
  // final value is set outright.
  group->alpha = 0;
  group->blocksRaycasts = false;
}

void MainMenuUI::LeaveRoom() {
  // Goes through the lobby's own instance handle and not lm, so it doesn't depend on OpenLobby
  // having run.
  if (auto& lobby = MenuLobby::instance.Get()) lobby->LeaveThisSession();
  CloseAllPanel();
}

void MainMenuUI::LoadMultiplayerScene(int index, bool realLoading) {
  if (auto* loader = Required(trackAndScene, "MainMenuUI.trackAndScene")) loader->LoadScene(index, realLoading);
}

void MainMenuUI::OpenLoadingPanel(const std::string& mapname) {
  CloseAllPanel();
  SetPanel(LoadingPanel, true);
  if (mapNameField) mapNameField->text = mapname;
}

void MainMenuUI::UpdateSlider(float value) {
  if (loadingSlider) loadingSlider->SetValue(value);
}

void MainMenuUI::ShowDisconnectionIssuePanel() { ShowNotice(kConnectionLost); }

void MainMenuUI::ShowNotice(const std::string& message) {
  CloseAllPanel();
  SetPanel(disconnectionPanel, true);
  if (disconnectionText) disconnectionText->text = message;
}

}  // namespace game
