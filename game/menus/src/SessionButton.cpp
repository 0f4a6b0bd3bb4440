/*
 * Runs one row of the session list. SetUp fills it once, and MainMenuUI then finds it by
 * sessionName on each refresh and calls UpdateInfo for the parts that change.
 */
#include "menus/SessionButton.h"

#include "engine/Log.h"
#include "menus/MainMenuUI.h"

namespace game {

std::string SessionButton::RowName(std::string_view session) { return "SessionRow_" + std::string(session); }

void SessionButton::SetUp(bool locked, const net::SessionInfo& session) {
  isLocked = locked;
  if (lockStatusImage) lockStatusImage->sprite = locked ? lockSprite : openSprite;
  UpdateInfo(session);
  sessionName = session.Name;
  gameObject().SetName(RowName(sessionName));
  if (sessionNameField) {
    sessionNameField->richText = false;  // a name typed by another player
    sessionNameField->text = sessionName;
  }
}

void SessionButton::UpdateInfo(const net::SessionInfo& session) {
  canJoin = session.IsOpen;
  if (statusText) {
    statusText->text = canJoin ? "In Lobby" : "Playing";
    statusText->color = canJoin ? inLobbyColour : playingColour;
  }
  if (playerCountText) playerCountText->text = engine::Format("{0}/{1}", session.PlayerCount, session.MaxPlayers);
}

void SessionButton::OnClick() {
  // A session that isn't open ignores the click.
  if (!canJoin) return;
  auto& menu = MainMenuUI::Instance.Get();
  if (!menu) return;
  // The name has to be stored before PLAY, which receives only the lock state and may join
  // straight away.
  menu->RoomName(sessionName);
  menu->PLAY(isLocked);
}

}  // namespace game
