#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

namespace menustest {

// The process-wide managers that the boot scene makes, sharing the world's GameData.
inline void MakeManagers() {
  engine::BuildScope build;
  engine::CreateGameObject("GameManager")->AddComponent<game::GameManager>()->gameData = game::GameDataAsset();
  engine::CreateGameObject("SettingsManager")->AddComponent<game::SettingsManager>()->defaultSettings =
      game::DefaultSettingsAsset();
}

// Empty scenes 0..5, with `scene` at its own index when given.
inline std::shared_ptr<const engine::BuildList> Scenes(const engine::SceneDef* scene = nullptr) {
  auto list = std::make_shared<engine::BuildList>();
  for (int i = 0; i < 6; ++i) list->push_back({i, "Scene" + std::to_string(i), [] {}});
  if (scene) (*list)[static_cast<size_t>(scene->buildIndex)] = *scene;
  return list;
}

inline engine::WorldConfig WithScenes(std::shared_ptr<const engine::BuildList> list) {
  engine::WorldConfig config;
  config.buildList = std::move(list);
  return config;
}

// The first object of that name (inactive ones included), optionally under `root`.
inline engine::Ref<engine::GameObject> Find(const std::string& name, const engine::GameObject* root = nullptr) {
  engine::Ref<engine::GameObject> found;
  engine::World::Current().ForEachObject(
      [&](engine::GameObject& go) {
        if (found || go.name() != name) return;
        if (root) {
          bool under = false;
          for (const engine::Transform* t = &go.transform(); t; t = t->parent())
            if (&t->gameObject() == root) under = true;
          if (!under) return;
        }
        found = engine::RefTo(go);
      },
      true);
  return found;
}

template <class T>
engine::Ref<T> FindComponent(const std::string& name, const engine::GameObject* root = nullptr) {
  auto go = Find(name, root);
  return go ? go->GetComponent<T>() : engine::Ref<T>();
}

// A control under its panel, clicked as a pointer would.
inline bool Click(const engine::Ref<engine::GameObject>& panel, const std::string& name) {
  auto button = FindComponent<ui::Button>(name, panel.get());
  return button && button->Click();
}

inline std::shared_ptr<game::GameData> Data() { return game::GameManager::Instance->gameData; }

}  // namespace menustest
