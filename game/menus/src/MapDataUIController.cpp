/*
 * Shows one map's name, description and preview when its button is clicked, and stores its scene
 * index in the shared game data.
 */
#include "menus/MapDataUIController.h"

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "ui/Listener.h"

namespace game {

void MapDataUIController::Start() {
  if (mapButton) mapButton->onClick.Add(ui::Bind(engine::RefTo(*this), &MapDataUIController::OnSelectThisMap));
}

// Returns false when there is no shared game data: the texts have changed by then, but no scene
// was stored. SinglePlayerLevelController stops its setup on that result.
bool MapDataUIController::OnSelectThisMap() {
  if (mapButton) mapButton->Select();
  if (mapDescriptionText) mapDescriptionText->text = mapDescription;
  if (mapPreviewHolder) mapPreviewHolder->sprite = mapPreview;
  if (mapNameText) mapNameText->text = mapName;
  GameData* data = SharedGameData();
  if (!data) return false;
  data->sceneIndex = static_cast<int>(mapScene);
  engine::Debug::Log(engine::Format("Selected scene index:{0}", data->sceneIndex));
  return true;
}

}  // namespace game
