/*
 * Declares a room list component with three ways out, each a button paired with a panel and a
 * click handler: back, private room and host. The remaining fields serve the list itself, with
 * texts for server, ping and player count.
 */
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace game {

// Placeholder room list: switches to the server choice, the private room or hosting.
class ServerRoomListController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> backButton;
  engine::Ref<engine::GameObject> serverSelectionPanel;
  engine::Ref<ui::Button> privateRoomButton;
  engine::Ref<engine::GameObject> privateRoomPanel;
  engine::Ref<ui::Button> hostButton;
  engine::Ref<engine::GameObject> hostPanel;
  engine::Ref<ui::Text> serverNameText;
  engine::Ref<ui::Text> pingText;
  engine::Ref<ui::Text> playerCountText;
  engine::Ref<engine::GameObject> roomListContainer;
  // A template reference, unlike the container above, which refers to an object in the scene.
  engine::TemplateRef roomDetailsPrefabs;

  void OnBackButtonClicked();
  void OnPrivateButtonClicked();
  void OnHostButtonClicked();
  void RoomListRefresh();

 protected:
  void Start() override;
};

}  // namespace game
