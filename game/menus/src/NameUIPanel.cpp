/*
 * Asks for the player's name and stores it before the main menu opens. CheckInput allows saving
 * only while the field has text, and OnSaveButtonClicked writes the name to gameData and
 * PlayerPrefs, then shows the main panel and has the menu refresh its name.
 */
#include "menus/NameUIPanel.h"

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "menus/MainMenuUI.h"
#include "ui/Listener.h"

namespace game {

void NameUIPanel::Start() {
  const auto self = engine::RefTo(*this);
  auto* save = Required(saveButton, "NameUIPanel.saveButton");
  if (!save) return;
  save->onClick.Add(ui::Bind(self, &NameUIPanel::OnSaveButtonClicked));
  // The button starts disabled because CheckInput first runs when the text changes.
  save->interactable = false;
  if (auto* input = Required(nameInputField, "NameUIPanel.nameInputField"))
    input->onValueChanged.Add(ui::Bind(self, &NameUIPanel::CheckInput));
}

void NameUIPanel::CheckInput(const std::string& input) {
  if (auto* save = Required(saveButton, "NameUIPanel.saveButton")) save->interactable = !input.empty();
}

void NameUIPanel::OnSaveButtonClicked() {
  const auto* input = Required(nameInputField, "NameUIPanel.nameInputField");
  if (!input) return;
  const std::string text = input->text();
  // Checked again here, so an empty name is never stored, even if the handler runs without
  // CheckInput having disabled the button.
  if (text.empty()) return;
  GameData* data = Required(gameData, "NameUIPanel.gameData");
  if (!data) return;
  data->PlayerName = text;
  engine::PlayerPrefs::SetString("PlayerName", data->PlayerName);
  engine::PlayerPrefs::SetString("PlayerUserId", engine::SystemInfo::deviceUniqueIdentifier());
  engine::PlayerPrefs::Save();  // the name must survive to the next launch
  GameData* shared = SharedGameData();
  // By this point the name is already saved; without shared game data the panel just stays open.
  if (!shared) return;
  shared->PlayerUserId = engine::PlayerPrefs::GetString("PlayerUserId");
  gameObject().SetActive(false);
  if (mainMenuPanel) mainMenuPanel->SetActive(true);
  if (auto* menu = Menu()) menu->SetPlayerName();
}

}  // namespace game
