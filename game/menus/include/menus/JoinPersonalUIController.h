#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/InputField.h"

namespace game {

// Placeholder private-room join panel: cancel goes back; join attempts nothing yet.
class JoinPersonalUIController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> cancelButton;
  engine::Ref<engine::GameObject> serverRoomPanel;
  engine::Ref<ui::Button> joinButton;
  engine::Ref<ui::InputField> roomNameInputField;
  engine::Ref<ui::InputField> passwordInputField;

  void OnCancelButtonClicked();
  void OnJoinButtonClicked();

 protected:
  void Start() override;
};

}  // namespace game
