#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "net/Session.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace game {

// One row of the session list: lock, name, lobby state and player count; joins when clicked.
class SessionButton : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Image> lockStatusImage;
  ui::SpriteRef openSprite;
  ui::SpriteRef lockSprite;
  engine::Ref<ui::Text> sessionNameField;
  engine::Ref<ui::Text> statusText;
  engine::Color inLobbyColour{0.3f, 0.9f, 0.4f, 1};
  engine::Color playingColour{0.95f, 0.55f, 0.2f, 1};
  engine::Ref<ui::Text> playerCountText;

  std::string sessionName;

  // The object name of the row for a session name.
  static std::string RowName(std::string_view session);

  void SetUp(bool locked, const net::SessionInfo& session);
  void UpdateInfo(const net::SessionInfo& session);
  void OnClick();

  bool locked() const { return isLocked; }
  bool joinable() const { return canJoin; }

 private:
  bool isLocked = false;
  bool canJoin = false;
};

}  // namespace game
