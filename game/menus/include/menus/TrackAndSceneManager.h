#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/World.h"

namespace game {

// One row of the map list.
struct SceneData {
  MapSceneIndex mapIndex = MapSceneIndex::CityMap;
  std::string mapName;
};

// The main menu's map list and scene loader: shows the loading panel and moves to a map
// scene, locally or for the whole session.
class TrackAndSceneManager : public engine::Component {
 public:
  static inline engine::WorldStatic<engine::Ref<TrackAndSceneManager>> Instance;

  std::vector<SceneData> scenes;       // editor-set
  std::shared_ptr<GameData> gameData;  // editor-set

  void LoadScene(int sceneIndex, bool realLoad);
  void UpdateAiMode(bool isOn);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadSceneAsync(int sceneIndex);
  engine::Routine LoadSceneAsyncMP(int sceneIndex, bool realLoad);
};

}  // namespace game
