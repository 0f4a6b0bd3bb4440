/*
 * Copies the career totals into their texts each time the component is enabled, so a reopened
 * panel shows current numbers; without shared game data the old texts stay.
 */
#include "menus/MyCareerUIController.h"

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Log.h"

namespace game {

void MyCareerUIController::OnEnable() {
  const GameData* data = SharedGameData();
  if (!data) return;
  if (totalCoinWonText) totalCoinWonText->text = engine::Str(data->totalCoinWon);
  if (totalChampionWonText) totalChampionWonText->text = engine::Str(data->championInRaceCount);
  if (totalRunnerUpWonText) totalRunnerUpWonText->text = engine::Str(data->runnerupInRaceCount);
  if (totalThirdWonText) totalThirdWonText->text = engine::Str(data->thirdInRaceCount);
}

}  // namespace game
