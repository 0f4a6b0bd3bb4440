#include "menus/HostRoomUIController.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "Singletons.h"
#include "core/GameData.h"
#include "engine/Log.h"

namespace game {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

RaceType ParseRaceType(std::string_view name) {
  for (const RaceType type : {RaceType::Race})
    if (SameIgnoringCase(name, Str(type))) return type;
  return RaceType::Race;
}

// Steps `value` by `delta` when the result stays inside [lo, hi]; at a bound nothing changes.
bool Step(int& value, int delta, int lo, int hi) {
  const int next = value + delta;
  if (next < lo || next > hi) return false;
  value = next;
  return true;
}

int Last(const std::vector<std::string>& list) { return static_cast<int>(list.size()) - 1; }

}  // namespace

void HostRoomUIController::Start() {
  const auto self = engine::RefTo(*this);
  using H = HostRoomUIController;
  const auto map = [&](const engine::Ref<ui::Button>& button, int index, const char* name, ui::SpriteRef preview) {
    if (button)
      button->onClick.Add([self, index, name, preview = std::move(preview)] {
        if (self) self->SelectMap(index, name, preview);
      });
  };
  map(metroButton, 1, "Metro", metroPreview);
  map(jungleButton, 3, "Jungle", junglePreview);
  map(snowButton, 2, "Snow Mountain", snowPreview);
  map(desertButton, 5, "Desert", desertPreview);
  const std::pair<const engine::Ref<ui::Button>*, void (H::*)()> steppers[] = {
      {&gameModeLeftButton, &H::PreviousGameMode},    {&gameModeRightButton, &H::NextGameMode},
      {&maxPlayerLeftButton, &H::DecreaseMaxPlayers}, {&maxPlayerRightButton, &H::IncreaseMaxPlayers},
      {&aiLeftButton, &H::ToggleAI},                  {&aiRightButton, &H::ToggleAI},
      {&difficultyLeftButton, &H::DecreaseDifficulty}, {&difficultyRightButton, &H::IncreaseDifficulty},
  };
  for (const auto& [button, handler] : steppers)
    if (*button) (*button)->onClick.Add([self, handler] {
        if (self) ((*self).*handler)();
      });

  SelectMap(2, "Snow Mountain", snowPreview);
  if (snowButton) snowButton->Select();
  UpdateUI();
}

void HostRoomUIController::SelectMap(int mapIndex, const std::string& mapName, const ui::SpriteRef& preview) {
  if (mapPreviewImage) mapPreviewImage->sprite = preview;
  if (mapNameText) mapNameText->text = mapName;
  SharedGameData().sceneIndex = mapIndex;
  engine::Debug::Log("Selected Map: " + mapName);
}

void HostRoomUIController::PreviousGameMode() {
  if (Step(gameModeIndex, -1, 0, Last(gameModes))) UpdateUI();
}

void HostRoomUIController::NextGameMode() {
  if (Step(gameModeIndex, 1, 0, Last(gameModes))) UpdateUI();
}

void HostRoomUIController::DecreaseMaxPlayers() {
  if (Step(maxPlayers_, -1, minPlayers, maxPlayersLimit)) UpdateUI();
}

void HostRoomUIController::IncreaseMaxPlayers() {
  if (Step(maxPlayers_, 1, minPlayers, maxPlayersLimit)) UpdateUI();
}

void HostRoomUIController::ToggleAI() {
  aiEnabled_ = !aiEnabled_;
  UpdateUI();
}

void HostRoomUIController::DecreaseDifficulty() {
  if (Step(difficultyIndex, -1, 0, Last(difficultyLevels))) UpdateUI();
}

void HostRoomUIController::IncreaseDifficulty() {
  if (Step(difficultyIndex, 1, 0, Last(difficultyLevels))) UpdateUI();
}

void HostRoomUIController::UpdateUI() {
  const std::string& mode = gameModes.at(static_cast<size_t>(gameModeIndex));
  const std::string& difficulty = difficultyLevels.at(static_cast<size_t>(difficultyIndex));
  if (gameModeText) gameModeText->text = mode;
  if (maxPlayerText) maxPlayerText->text = engine::Str(maxPlayers_);
  if (aiText) aiText->text = aiEnabled_ ? "Yes" : "No";
  if (difficultyText) difficultyText->text = difficulty;

  GameData& data = SharedGameData();
  data.includeAI = aiEnabled_;
  data.playerCount = maxPlayers_;
  data.difficulty = ParseDifficulty(difficulty).value_or(Difficulty::Easy);
  data.raceType = ParseRaceType(mode);
}

}  // namespace game
