#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace game {

class LobbyPlayerStatsUIController;

// Placeholder lobby list: adds test rows; its row list is never filled.
class LobbyUIController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> playButton;
  engine::Ref<ui::Text> playerCountText;
  engine::Ref<engine::GameObject> playerListContainer;
  engine::TemplateRef playerDetailsPrefabs;  // root carries a LobbyPlayerStatsUIController
  std::vector<ui::SpriteRef> mapSprites;
  engine::Ref<ui::Image> mapPreview;
  engine::Ref<ui::Text> mapName;

  std::vector<engine::Ref<LobbyPlayerStatsUIController>> lobbyPlayerStatsUIControllers;

  void AddNewPlayerToLobby();
  void OnPlayerKick(const std::string& username);
};

}  // namespace game
