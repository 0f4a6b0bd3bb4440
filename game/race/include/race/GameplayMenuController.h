#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/Button.h"

namespace game {

// The in-race pause menu, its settings panel and the quit confirmation. The race keeps
// running while it is open.
class GameplayMenuController : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  engine::Ref<ui::Button> pauseButton;
  engine::Ref<ui::Button> settingsButton;
  engine::Ref<ui::Button> raceQuitButton;
  engine::Ref<ui::Button> backButton;
  engine::Ref<ui::Button> quitYesButton;
  engine::Ref<ui::Button> quitNoButton;
  engine::Ref<engine::GameObject> pauseMenuPanel;
  engine::Ref<engine::GameObject> settingsMenuPanel;
  engine::Ref<engine::GameObject> quitConfrontationPanel;

  void OnPauseButtonClicked();
  void OnSettingsButtonClicked();
  void OnBackButtonClicked();
  void OnQuitButtonClicked();
  void OnQuitYesButtonClicked();
  void OnQuitNoButtonClicked();

 protected:
  void Start() override;
};

}  // namespace game
