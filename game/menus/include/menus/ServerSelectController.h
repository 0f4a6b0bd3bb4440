#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"

namespace game {

// Placeholder server choice: back returns to the mode choice.
class ServerSelectController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> backButton;
  engine::Ref<engine::GameObject> modeSelectPanel;
  engine::Ref<engine::GameObject> serverListContainer;

  void OnBackButtonClicked();
  void GenerateServerList();

 protected:
  void Start() override;
};

}  // namespace game
