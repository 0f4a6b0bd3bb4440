/*
 * Lets the player set up a single player race: map, laps, opponents, start position and
 * difficulty. Start binds the buttons, selects the first map and calls UpdateUI. Each button
 * handler that changes a value keeps it within its limits and calls UpdateUI again, which
 * refreshes the texts and writes the whole setup to the shared game data.
 */
#include "menus/SinglePlayerLevelController.h"

#include <algorithm>
#include <cstdlib>

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "ui/Listener.h"

namespace game {

void SinglePlayerLevelController::Start() {
  if (modeUIPanel) modeUIPanel->SetActive(false);
  const auto self = engine::RefTo(*this);
  using S = SinglePlayerLevelController;
  const std::pair<const engine::Ref<ui::Button>*, void (S::*)()> bindings[] = {
      {&backButton, &S::OnBackButtonClicked},
      {&playButton, &S::OnPlayButtonClicked},
      {&lapDecreaseButton, &S::DecreaseLap},
      {&lapIncreaseButton, &S::IncreaseLap},
      {&opponentDecreaseButton, &S::DecreaseOpponent},
      {&opponentIncreaseButton, &S::IncreaseOpponent},
      {&startPosDecreaseButton, &S::DecreaseStartPosition},
      {&startPosIncreaseButton, &S::IncreaseStartPosition},
      {&difficultyDecreaseButton, &S::DecreaseDifficulty},
      {&difficultyIncreaseButton, &S::IncreaseDifficulty},
  };
  for (const auto& [button, handler] : bindings)
    if (*button) (*button)->onClick.Add(ui::Bind(self, handler));
  // An empty map list is reported where it is read; the panel still works without a card.
  if (mapsUIControllers.empty()) {
    engine::Debug::LogError("SinglePlayerLevelController: no map to select (mapsUIControllers is empty)");
  } else {
    auto* card = Required(mapsUIControllers.front(), "SinglePlayerLevelController.mapsUIControllers[0]");
    // Selecting the first card stores a scene index before the player picks a map. If that fails,
    // UpdateUI is skipped, though the buttons are already bound.
    if (!card || !card->OnSelectThisMap()) return;
  }
  UpdateUI();
}

void SinglePlayerLevelController::OnBackButtonClicked() {
  if (modeUIPanel) modeUIPanel->SetActive(true);
  gameObject().SetActive(false);
}

// Only hides the panel, since UpdateUI has already stored the setup after the last change.
void SinglePlayerLevelController::OnPlayButtonClicked() { gameObject().SetActive(false); }

void SinglePlayerLevelController::DecreaseLap() {
  if (lapCount <= minLaps) return;
  --lapCount;
  UpdateUI();
}

void SinglePlayerLevelController::IncreaseLap() {
  if (lapCount >= maxLaps) return;
  ++lapCount;
  UpdateUI();
}

void SinglePlayerLevelController::DecreaseOpponent() {
  if (opponentCount <= minOpponents) return;
  --opponentCount;
  // With fewer opponents the last start position can move forward. If the player stood at 4 and
  // LastStartPosition() now gives 3, the position becomes 3. IncreaseOpponent doesn't need this
  // step.
  startPosition = std::clamp(startPosition, 1, LastStartPosition());
  UpdateUI();
}

void SinglePlayerLevelController::IncreaseOpponent() {
  if (opponentCount >= maxOpponents) return;
  ++opponentCount;
  UpdateUI();
}

void SinglePlayerLevelController::DecreaseStartPosition() {
  if (startPosition <= 1) return;
  --startPosition;
  UpdateUI();
}

void SinglePlayerLevelController::IncreaseStartPosition() {
  if (startPosition >= LastStartPosition()) return;
  ++startPosition;
  UpdateUI();
}

void SinglePlayerLevelController::DecreaseDifficulty() {
  if (difficultyIndex <= 0) return;
  --difficultyIndex;
  UpdateUI();
}

void SinglePlayerLevelController::IncreaseDifficulty() {
  // The size is cast to int before 1 is subtracted, so an empty list gives -1 and the method
  // returns; in unsigned arithmetic it would wrap to a huge number.
  if (difficultyIndex >= static_cast<int>(difficultyLevels.size()) - 1) return;
  ++difficultyIndex;
  UpdateUI();
}

void SinglePlayerLevelController::UpdateUI() {
  // difficultyIndex must be a valid position in difficultyLevels, because at() throws for any
  // other, including 0 in an empty list.
  const Difficulty difficulty = difficultyLevels.at(static_cast<size_t>(difficultyIndex));
  if (lapCountText) lapCountText->text = engine::Str(lapCount);
  if (opponentCountText) opponentCountText->text = engine::Str(opponentCount);
  if (startPosText) startPosText->text = engine::Format("{0}{1}", startPosition, GetOrdinalSuffix(startPosition));
  if (difficultyText) difficultyText->text = Str(difficulty);

  GameData* data = SharedGameData();
  if (!data) return;
  data->includeAI = true;
  data->laps = lapCount;
  // The player counts as well, so 3 opponents make a playerCount of 4.
  data->playerCount = opponentCount + 1;
  data->difficulty = difficulty;
  data->playerPos = startPosition;
}

// Numbers ending in 11, 12 or 13 take "th" and are tested first: 112 leaves 12 and gives "th",
// while 22 goes on to its last digit and gives "nd". Widening to long long before taking the
// magnitude keeps the lowest int from overflowing.
std::string SinglePlayerLevelController::GetOrdinalSuffix(int num) {
  const long long magnitude = std::llabs(static_cast<long long>(num));
  const long long lastTwo = magnitude % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (magnitude % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

}  // namespace game
