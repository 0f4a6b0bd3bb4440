#pragma once
#include <memory>
#include <string>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/InputField.h"

namespace game {

// Asks for the player's name when none is stored, stores it with the device id and hands
// over to the main panel.
class NameUIPanel : public engine::Component {
 public:
  // Editor-set.
  std::shared_ptr<GameData> gameData;
  engine::Ref<ui::Button> saveButton;
  engine::Ref<ui::InputField> nameInputField;
  engine::Ref<engine::GameObject> mainMenuPanel;

  void CheckInput(const std::string& input);
  void OnSaveButtonClicked();

 protected:
  void Start() override;
};

}  // namespace game
