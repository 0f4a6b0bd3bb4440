/*
 * Moves the in-race menu between pause, settings and quit confirmation by switching panels on and
 * off. Start hides all three panels and then binds a handler to each button that is set. The pause
 * button disappears when the menu opens and comes back through Back. The handlers only toggle
 * objects, apart from the confirmed quit, which hands over to RaceUI.
 */
#include "race/GameplayMenuController.h"

#include "race/RaceUI.h"
#include "ui/Listener.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
void Show(const engine::Ref<ui::Button>& button, bool on) {
  if (button) button->gameObject().SetActive(on);
}
void Attach(const engine::Ref<ui::Button>& button, engine::Ref<GameplayMenuController> self,
            void (GameplayMenuController::*handler)()) {
  if (button) button->onClick.Add(ui::Bind(std::move(self), handler));
}
}  // namespace

void GameplayMenuController::Start() {
  Show(pauseMenuPanel, false);
  Show(settingsMenuPanel, false);
  Show(quitConfrontationPanel, false);
  // Each binding gets its own copy of this reference: Attach takes it by value and moves it into
  // the listener.
  const auto self = engine::RefTo(*this);
  Attach(pauseButton, self, &GameplayMenuController::OnPauseButtonClicked);
  Attach(settingsButton, self, &GameplayMenuController::OnSettingsButtonClicked);
  Attach(backButton, self, &GameplayMenuController::OnBackButtonClicked);
  Attach(raceQuitButton, self, &GameplayMenuController::OnQuitButtonClicked);
  Attach(quitYesButton, self, &GameplayMenuController::OnQuitYesButtonClicked);
  Attach(quitNoButton, self, &GameplayMenuController::OnQuitNoButtonClicked);
}

void GameplayMenuController::OnPauseButtonClicked() {
  Show(pauseMenuPanel, true);
  Show(pauseButton, false);
}

void GameplayMenuController::OnSettingsButtonClicked() {
  Show(settingsMenuPanel, true);
  Show(pauseMenuPanel, false);
}

// Back closes the pause menu as well, so from settings it leads straight to the race view and not
// one level up.
void GameplayMenuController::OnBackButtonClicked() {
  Show(settingsMenuPanel, false);
  Show(pauseMenuPanel, false);
  Show(pauseButton, true);
}

void GameplayMenuController::OnQuitButtonClicked() {
  Show(pauseMenuPanel, false);
  Show(quitConfrontationPanel, true);
  Show(settingsMenuPanel, false);
}

void GameplayMenuController::OnQuitYesButtonClicked() {
  if (RaceUI::instance) RaceUI::instance->Return();
}

void GameplayMenuController::OnQuitNoButtonClicked() {
  Show(quitConfrontationPanel, false);
  // Back to the pause menu: the pause button stays hidden until Back, so hiding only the
  // confirmation would strand the player without pause controls.
  Show(pauseMenuPanel, true);
}

}  // namespace game
