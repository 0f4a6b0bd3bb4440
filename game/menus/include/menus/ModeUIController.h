/*
 * Declares the component that links the mode choice to its neighbours: one button and one handler
 * for each way out, with the home, single-player and multiplayer panels held as editor-set
 * references that may be empty.
 */
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"

namespace game {

// The mode choice: home, single-player set-up or the multiplayer screens.
class ModeUIController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> backButton;
  engine::Ref<engine::GameObject> homePanel;
  engine::Ref<ui::Button> singlePlayerButton;
  engine::Ref<ui::Button> multiPlayerButton;
  engine::Ref<engine::GameObject> singlePlayerPanel;
  engine::Ref<engine::GameObject> multiPlayerPanel;

  void OnBackButtonClicked();
  void OnSinglePlayerButtonClicked();
  void OnMultiPlayerButtonClicked();

 protected:
  void Start() override;
};

}  // namespace game
