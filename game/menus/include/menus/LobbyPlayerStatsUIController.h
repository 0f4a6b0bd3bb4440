/*
 * Declares a lobby row component: SetPlayerData takes both names with the ready and host flags,
 * while TogglePlayerReadyStats takes the ready flag alone, so a ready change needs no names.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace game {

// The list's header forward-declares this class in turn, so neither header includes the other.
class LobbyUIController;

// Placeholder lobby row with ready marks and a kick button.
class LobbyPlayerStatsUIController : public engine::Component {
 public:
  std::string playerName;
  std::string playerUserName;
  // Editor-set.
  engine::Ref<ui::Text> playerNameText;
  engine::Ref<ui::Button> kickButton;
  engine::Ref<ui::Text> statsText;
  engine::Ref<engine::GameObject> readyObject;
  engine::Ref<engine::GameObject> notReadyObject;

  void SetPlayerData(const std::string& _playerName, const std::string& _playerUserName, bool isReady, bool isHost);
  void TogglePlayerReadyStats(bool isReady);
  void OnClickKickButton();

 protected:
  void Start() override;

 private:
  engine::Ref<LobbyUIController> lobbyUIController;
};

}  // namespace game
