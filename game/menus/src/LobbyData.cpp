/*
 * Fills one player's row in the lobby list and passes its clicks on to MainMenuUI. SetUp can run
 * again on the same row and overwrites everything it shows. A click on the ready button changes
 * nothing here: it sends the opposite of isReady to the menu, and the row keeps its old state
 * until SetUp brings the new one.
 */
#include "menus/LobbyData.h"

#include "menus/MainMenuUI.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace

std::string LobbyData::RowName(std::string_view player) { return "LobbyRow_" + std::string(player); }

void LobbyData::SetUp(const std::string& pName, bool ready, bool own, bool isMaster, int id) {
  playerName = pName;
  isReady = ready;
  playerID = id;
  gameObject().SetName(RowName(pName));
  if (playerNameField) {
    playerNameField->richText = false;  // a name typed by another player
    playerNameField->text = pName;
  }
  if (isReadyField) isReadyField->text = ready ? "Is Ready" : "Not Ready";
  Show(isReadyIcon, ready);
  Show(isNotReadyIcon, !ready);

  // Only the own row's toggle works, and only a non-master has one; the master kicks others.
  if (readyButton) {
    engine::GameObject& button = readyButton->gameObject();
    // The master's own row hides the button. A master sees it on other rows but can't press it,
    // and a non-master can press it on the own row only.
    if (own && isMaster)
      button.SetActive(false);
    else if (own || isMaster)
      button.SetActive(true);
    if (!(own && isMaster)) readyButton->interactable = own;
  }
  Show(kickButton, !own && isMaster);
}

void LobbyData::OnReadyClick() {
  if (auto& menu = MainMenuUI::Instance.Get()) menu->UpdateSelfReadyState(!isReady);
}

void LobbyData::OnKickClick() {
  if (auto& menu = MainMenuUI::Instance.Get()) menu->Kicked(playerID);
}

}  // namespace game
