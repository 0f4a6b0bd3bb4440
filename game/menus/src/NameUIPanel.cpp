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
  ui::Button& save = Need(saveButton, "NameUIPanel.saveButton");
  save.onClick.Add(ui::Bind(self, &NameUIPanel::OnSaveButtonClicked));
  save.interactable = false;
  Need(nameInputField, "NameUIPanel.nameInputField").onValueChanged.Add(ui::Bind(self, &NameUIPanel::CheckInput));
}

void NameUIPanel::CheckInput(const std::string& input) {
  Need(saveButton, "NameUIPanel.saveButton").interactable = !input.empty();
}

void NameUIPanel::OnSaveButtonClicked() {
  const std::string text = Need(nameInputField, "NameUIPanel.nameInputField").text();
  if (text.empty()) return;
  GameData& data = Need(gameData, "NameUIPanel.gameData");
  data.PlayerName = text;
  engine::PlayerPrefs::SetString("PlayerName", data.PlayerName);
  engine::PlayerPrefs::SetString("PlayerUserId", engine::SystemInfo::deviceUniqueIdentifier());
  engine::PlayerPrefs::Save();  // the name must survive to the next launch
  SharedGameData().PlayerUserId = engine::PlayerPrefs::GetString("PlayerUserId");
  gameObject().SetActive(false);
  if (mainMenuPanel) mainMenuPanel->SetActive(true);
  Menu().SetPlayerName();
}

}  // namespace game
