/*
 * Loads a scene by its index while feeding the menu's loading bar, and keeps the AI switch in the
 * game data. LoadScene checks the index, opens the loading panel, then picks a coroutine by game
 * type. Multiplayer either starts the networked load or only animates the bar; any other type
 * follows the engine's own load progress.
 */
#include "menus/TrackAndSceneManager.h"

#include "Singletons.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "menus/MainMenuUI.h"
#include "menus/MenuSessions.h"

namespace game {
namespace {

// Called every frame of a load, so a missing menu is skipped here without the error that Menu()
// would log.
void SetBar(float value) {
  if (auto& menu = MainMenuUI::Instance.Get()) menu->UpdateSlider(value);
}

}  // namespace

void TrackAndSceneManager::Awake() {
  // A second instance destroys its own object and leaves the registered one in place.
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
}

void TrackAndSceneManager::Start() {
  if (auto* data = Required(gameData, "TrackAndSceneManager.gameData")) data->includeAI = false;
}

void TrackAndSceneManager::UpdateAiMode(bool isOn) {
  if (auto* data = Required(gameData, "TrackAndSceneManager.gameData")) data->includeAI = isOn;
}

void TrackAndSceneManager::LoadScene(int sceneIndex, bool realLoad) {
  // A map id from a session's settings may name no scene; loading it would never finish.
  if (!engine::World::Current().scenes().Find(sceneIndex)) {
    engine::Debug::LogError(engine::Format("Scene index {0} is not in the build", sceneIndex));
    return;
  }
  const GameData* data = Required(gameData, "TrackAndSceneManager.gameData");
  if (!data) return;
  for (const SceneData& row : scenes) {
    // A scene without a row still loads, only without the loading panel.
    if (static_cast<int>(row.mapIndex) != sceneIndex) continue;
    auto* menu = Menu();
    if (!menu) return;
    menu->OpenLoadingPanel(row.mapName);
  }
  if (data->gameType == GameType::Multiplayer)
    StartCoroutine(LoadSceneAsyncMP(sceneIndex, realLoad));
  else
    StartCoroutine(LoadSceneAsync(sceneIndex));
}

engine::Routine TrackAndSceneManager::LoadSceneAsync(int sceneIndex) {
  const auto operation = engine::SceneManager::LoadSceneAsync(sceneIndex);
  if (!operation) co_return;  // not in the build: logged by the loader
  while (!operation->isDone()) {
    SetBar(operation->progress());
    co_await engine::NextFrame();
  }
}

engine::Routine TrackAndSceneManager::LoadSceneAsyncMP(int sceneIndex, bool realLoad) {
  float simulatedProgress = 0;
  if (realLoad) {
    auto& sessions = MenuSessions::Instance.Get();
    if (!sessions) co_return;  // only the master of a running session asks for a real load
    const auto done = sessions->LoadNetworkedScene(sceneIndex);
    if (!done) co_return;
    while (!done()) {
      // The bar counts elapsed seconds, not real progress; done() alone ends the loop, however far
      // the count has run.
      simulatedProgress += engine::Time::deltaTime();
      SetBar(simulatedProgress);
      co_await engine::NextFrame();
    }
    SetBar(1);
    co_return;
  }
  // No scene is loaded on this path, the bar just fills in about one second: frames of 0.25 s give
  // 0.25, 0.5, 0.75 and 1, which ends the loop.
  simulatedProgress = 0 + engine::Time::deltaTime();
  SetBar(simulatedProgress);
  co_await engine::NextFrame();
  while (simulatedProgress < 1) {
    simulatedProgress += engine::Time::deltaTime();
    SetBar(simulatedProgress);
    co_await engine::NextFrame();
  }
  SetBar(1);
}

}  // namespace game
