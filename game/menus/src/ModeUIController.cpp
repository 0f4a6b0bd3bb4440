/*
 * Leads from the mode screen to the single player, multiplayer or home panel. Start binds the
 * buttons and hides all three targets; each click then shows one target and hides this object.
 */
#include "menus/ModeUIController.h"

#include "ui/Listener.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool on) {
  if (panel) panel->SetActive(on);
}

}  // namespace

void ModeUIController::Start() {
  // The handlers are bound through a reference to this component. Each button is optional, and a
  // missing one is simply left unbound.
  const auto self = engine::RefTo(*this);
  if (backButton) backButton->onClick.Add(ui::Bind(self, &ModeUIController::OnBackButtonClicked));
  if (singlePlayerButton)
    singlePlayerButton->onClick.Add(ui::Bind(self, &ModeUIController::OnSinglePlayerButtonClicked));
  if (multiPlayerButton) multiPlayerButton->onClick.Add(ui::Bind(self, &ModeUIController::OnMultiPlayerButtonClicked));
  Show(singlePlayerPanel, false);
  Show(multiPlayerPanel, false);
  Show(homePanel, false);
}

void ModeUIController::OnBackButtonClicked() {
  gameObject().SetActive(false);
  Show(homePanel, true);
}

void ModeUIController::OnSinglePlayerButtonClicked() {
  Show(singlePlayerPanel, true);
  gameObject().SetActive(false);
}

void ModeUIController::OnMultiPlayerButtonClicked() {
  Show(multiPlayerPanel, true);
  gameObject().SetActive(false);
}

}  // namespace game
