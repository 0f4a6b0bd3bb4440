/*
 * Declares one room row: a button, a pair of lock objects and three texts. ToggleRoomStatus takes
 * the lock state as a single flag, separately from SetRoomDetails, which takes no arguments.
 */
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace game {

// Placeholder room row with a lock marker.
class ServerRoomUIController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> roomButton;
  engine::Ref<engine::GameObject> roomLocked;
  engine::Ref<engine::GameObject> roomUnLocked;
  engine::Ref<ui::Text> roomNameText;
  engine::Ref<ui::Text> playerStatsText;
  engine::Ref<ui::Text> roomStatusText;

  void OnRoomButtonClicked();
  void SetRoomDetails();
  void ToggleRoomStatus(bool isLocked);

 protected:
  void Start() override;
};

}  // namespace game
