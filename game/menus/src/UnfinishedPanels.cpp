// The placeholder room and lobby panels.
#include "Required.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "menus/JoinPersonalUIController.h"
#include "menus/LobbyPlayerStatsUIController.h"
#include "menus/LobbyUIController.h"
#include "menus/ServerRoomListController.h"
#include "menus/ServerRoomUIController.h"
#include "menus/ServerSelectController.h"
#include "ui/Listener.h"

namespace game {
namespace {

// An unassigned object is skipped, so the caller's remaining steps still run.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// T is deduced from both the target and the handler, so the handler must belong to the target's
// own class. Each call adds one more listener, which is why the panels call this from Start and
// not from code that repeats.
template <class T>
void OnClick(const engine::Ref<ui::Button>& button, T& target, void (T::*handler)()) {
  if (button) button->onClick.Add(ui::Bind(engine::RefTo(target), handler));
}

}  // namespace

void JoinPersonalUIController::Start() {
  OnClick(cancelButton, *this, &JoinPersonalUIController::OnCancelButtonClicked);
  OnClick(joinButton, *this, &JoinPersonalUIController::OnJoinButtonClicked);
  // The room panel and this one take turns: it is hidden while this panel is up, and cancelling
  // swaps them back.
  Show(serverRoomPanel, false);
}

void JoinPersonalUIController::OnCancelButtonClicked() {
  gameObject().SetActive(false);
  Show(serverRoomPanel, true);
}

void JoinPersonalUIController::OnJoinButtonClicked() {
  // Reads the inputs only; joining from here is not built.
  if (roomNameInputField && roomNameInputField->text().empty()) return;
  if (passwordInputField && passwordInputField->text().empty()) return;
}

// Hides the selection panel so that the list stands alone. Each of the three handlers then shows
// its target panel and deactivates this object, so leaving the list always goes through one of
// these swaps.
void ServerRoomListController::Start() {
  Show(serverSelectionPanel, false);
  OnClick(backButton, *this, &ServerRoomListController::OnBackButtonClicked);
  OnClick(privateRoomButton, *this, &ServerRoomListController::OnPrivateButtonClicked);
  OnClick(hostButton, *this, &ServerRoomListController::OnHostButtonClicked);
}

void ServerRoomListController::OnBackButtonClicked() {
  Show(serverSelectionPanel, true);
  gameObject().SetActive(false);
}

void ServerRoomListController::OnPrivateButtonClicked() {
  Show(privateRoomPanel, true);
  gameObject().SetActive(false);
}

void ServerRoomListController::OnHostButtonClicked() {
  Show(hostPanel, true);
  gameObject().SetActive(false);
}

void ServerRoomListController::RoomListRefresh() {}

void ServerSelectController::Start() {
  OnClick(backButton, *this, &ServerSelectController::OnBackButtonClicked);
  // The mode panel is the one the player returns to, so it stays hidden until the back button
  // swaps the two.
  Show(modeSelectPanel, false);
}

void ServerSelectController::OnBackButtonClicked() {
  Show(modeSelectPanel, true);
  gameObject().SetActive(false);
}

void ServerSelectController::GenerateServerList() {}

void ServerRoomUIController::Start() { OnClick(roomButton, *this, &ServerRoomUIController::OnRoomButtonClicked); }

void ServerRoomUIController::OnRoomButtonClicked() {}

void ServerRoomUIController::SetRoomDetails() {}

// The two objects are always set to opposite states: true shows roomLocked and hides roomUnLocked,
// false does the reverse.
void ServerRoomUIController::ToggleRoomStatus(bool isLocked) {
  Show(roomLocked, isLocked);
  Show(roomUnLocked, !isLocked);
}

void LobbyPlayerStatsUIController::Start() {
  OnClick(kickButton, *this, &LobbyPlayerStatsUIController::OnClickKickButton);
  // Looked up by type when the row starts, as rows are instantiated at run time; if none is found,
  // a click on the kick button does nothing.
  lobbyUIController = engine::FindObjectOfType<LobbyUIController>();
}

// The user name stored here is what the kick button later sends to OnPlayerKick, so it has to be
// the value that identifies the row. The kick button is visible only when isHost is true.
void LobbyPlayerStatsUIController::SetPlayerData(const std::string& _playerName, const std::string& _playerUserName,
                                                 bool isReady, bool isHost) {
  playerName = _playerName;
  playerUserName = _playerUserName;
  TogglePlayerReadyStats(isReady);
  if (kickButton) kickButton->gameObject().SetActive(isHost);
}

void LobbyPlayerStatsUIController::TogglePlayerReadyStats(bool isReady) {
  Show(readyObject, isReady);
  Show(notReadyObject, !isReady);
  if (statsText) statsText->text = isReady ? "Ready" : "Not Ready";
}

void LobbyPlayerStatsUIController::OnClickKickButton() {
  if (lobbyUIController) lobbyUIController->OnPlayerKick(playerUserName);
}

void LobbyUIController::AddNewPlayerToLobby() {
  const auto* prefab = Required(playerDetailsPrefabs, "LobbyUIController.playerDetailsPrefabs");
  if (!prefab) return;
  auto* container = Required(playerListContainer, "LobbyUIController.playerListContainer");
  if (!container) return;
  auto row = engine::Instantiate(*prefab, &container->transform());
  // With these arguments the row reads "Ready" and its kick button is hidden. A prefab without the
  // stats component still leaves its row in the container, just not filled in.
  if (auto stats = row->GetComponentInChildren<LobbyPlayerStatsUIController>(true))
    stats->SetPlayerData("test", "test", true, false);
}

void LobbyUIController::OnPlayerKick(const std::string& username) {
  // The loop does not stop at the first match, so rows sharing a user name are all destroyed;
  // empty references are passed over.
  for (auto& row : lobbyPlayerStatsUIControllers)
    if (row && row->playerUserName == username) engine::Destroy(row->gameObject());
}

}  // namespace game
