#pragma once
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "menus/MainMenuUI.h"
#include "menus/Need.h"

namespace game {

// The shared GameData, through the process-wide GameManager.
inline GameData& SharedGameData() {
  return Need(Need(GameManager::Instance.Get(), "GameManager.Instance").gameData, "GameManager.gameData");
}
inline GameManager& Wallet() { return Need(GameManager::Instance.Get(), "GameManager.Instance"); }
inline SettingsManager& Settings() { return Need(SettingsManager::Instance.Get(), "SettingsManager.Instance"); }
inline MainMenuUI& Menu() { return Need(MainMenuUI::Instance.Get(), "MainMenuUI.Instance"); }

}  // namespace game
