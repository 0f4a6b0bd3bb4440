#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace game {

// One row of the lobby: a player's name and ready state, the own ready toggle and the
// master's kick control.
class LobbyData : public engine::Component {
 public:
  std::string playerName;
  bool isReady = false;
  int playerID = 0;
  // Editor-set.
  engine::Ref<ui::Text> playerNameField;
  engine::Ref<ui::Text> isReadyField;
  engine::Ref<engine::GameObject> isReadyIcon;
  engine::Ref<engine::GameObject> isNotReadyIcon;
  engine::Ref<ui::Button> readyButton;
  engine::Ref<engine::GameObject> kickButton;

  // The object name of the row for a player name.
  static std::string RowName(std::string_view player);

  // `own`: the local player's row; `isMaster`: the local peer is the master.
  void SetUp(const std::string& pName, bool ready, bool own, bool isMaster, int id);
  void OnReadyClick();
  void OnKickClick();
};

}  // namespace game
