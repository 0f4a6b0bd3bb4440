#pragma once
#include "Required.h"
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "menus/MainMenuUI.h"

namespace game {

// The process-wide instances the menus talk to; none, with an error logged, when missing.
inline GameManager* Wallet() { return Required(GameManager::Instance.Get(), "GameManager.Instance"); }
inline GameData* SharedGameData() {
  auto* manager = Wallet();
  return manager ? Required(manager->gameData, "GameManager.gameData") : nullptr;
}
inline SettingsManager* Settings() { return Required(SettingsManager::Instance.Get(), "SettingsManager.Instance"); }
inline MainMenuUI* Menu() { return Required(MainMenuUI::Instance.Get(), "MainMenuUI.Instance"); }

}  // namespace game
