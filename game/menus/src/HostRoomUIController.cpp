/*
 * Runs the host's room set-up, where each choice goes straight into the shared GameData. Map
 * buttons go through SelectMap, which writes the scene index. Arrow buttons change a local value
 * through Step or ToggleAI, then call UpdateUI, which redraws the texts and copies the other four
 * settings. Start wires both paths and then applies the defaults, so the record is filled before
 * the first click.
 */
#include "menus/HostRoomUIController.h"

#include <utility>

#include "Singletons.h"
#include "core/GameData.h"
#include "engine/Log.h"

namespace game {
namespace {

// Steps `value` by `delta` when the result stays inside [lo, hi]; at a bound nothing changes.
bool Step(int& value, int delta, int lo, int hi) {
  const int next = value + delta;
  // Refuses instead of wrapping: at value 0 with delta -1 and lo 0, next is -1, the value stays 0
  // and callers skip the redraw.
  if (next < lo || next > hi) return false;
  value = next;
  return true;
}

template <class T>
int Last(const std::vector<T>& list) {
  // The cast comes before the subtraction, so an empty list gives -1 and not a huge unsigned
  // number; Step then finds no index in range.
  return static_cast<int>(list.size()) - 1;
}

}  // namespace

void HostRoomUIController::Start() {
  // The click handlers capture this reference and test it, so a click after the component is gone
  // does nothing.
  const auto self = engine::RefTo(*this);
  using H = HostRoomUIController;
  const auto map = [&](const engine::Ref<ui::Button>& button, MapSceneIndex index, const char* name,
                       ui::SpriteRef preview) {
    if (button)
      button->onClick.Add([self, index, name, preview = std::move(preview)] {
        if (self) self->SelectMap(index, name, preview);
      });
  };
  map(metroButton, MapSceneIndex::CityMap, "Metro", metroPreview);
  map(jungleButton, MapSceneIndex::ForestMap, "Jungle", junglePreview);
  map(snowButton, MapSceneIndex::SnowMap, "Snow Mountain", snowPreview);
  map(desertButton, MapSceneIndex::DesertMap, "Desert", desertPreview);
  const std::pair<const engine::Ref<ui::Button>*, void (H::*)()> steppers[] = {
      {&gameModeLeftButton, &H::PreviousGameMode},
      {&gameModeRightButton, &H::NextGameMode},
      {&maxPlayerLeftButton, &H::DecreaseMaxPlayers},
      {&maxPlayerRightButton, &H::IncreaseMaxPlayers},
      {&aiLeftButton, &H::ToggleAI},
      {&aiRightButton, &H::ToggleAI},
      {&difficultyLeftButton, &H::DecreaseDifficulty},
      {&difficultyRightButton, &H::IncreaseDifficulty},
  };
  for (const auto& [button, handler] : steppers)
    if (*button)
      (*button)->onClick.Add([self, handler] {
        if (self) ((*self).*handler)();
      });

  // Without a shared record SelectMap returns false, and the set-up stops after the handlers are
  // wired.
  if (!SelectMap(MapSceneIndex::SnowMap, "Snow Mountain", snowPreview)) return;
  if (snowButton) snowButton->Select();
  UpdateUI();
}

bool HostRoomUIController::SelectMap(MapSceneIndex map, const std::string& mapName, const ui::SpriteRef& preview) {
  if (mapPreviewImage) mapPreviewImage->sprite = preview;
  if (mapNameText) mapNameText->text = mapName;
  GameData* data = SharedGameData();
  if (!data) return false;
  data->sceneIndex = static_cast<int>(map);
  engine::Debug::Log("Selected Map: " + mapName);
  return true;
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
  // at() throws on an index outside the list, and both lookups run before a text or the record
  // changes.
  const RaceType mode = gameModes.at(static_cast<size_t>(gameModeIndex));
  const Difficulty difficulty = difficultyLevels.at(static_cast<size_t>(difficultyIndex));
  if (gameModeText) gameModeText->text = Str(mode);
  if (maxPlayerText) maxPlayerText->text = engine::Str(maxPlayers_);
  if (aiText) aiText->text = aiEnabled_ ? "Yes" : "No";
  if (difficultyText) difficultyText->text = Str(difficulty);

  // The texts are already updated here, so the screen follows the choices even without a shared
  // record.
  GameData* data = SharedGameData();
  if (!data) return;
  data->includeAI = aiEnabled_;
  data->playerCount = maxPlayers_;
  data->difficulty = difficulty;
  data->raceType = mode;
}

}  // namespace game
