#include "engine/Template.h"

#include "engine/World.h"

namespace engine {

Ref<GameObject> Instantiate(const Template& t, Transform* parent) {
  World& w = World::Current();
  BuildScope build;
  auto go = w.CreateGameObject(t.name(), parent);
  w.Guard("template build", [&] { t.Build(*go); });
  return go;
}

Ref<GameObject> Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  World& w = World::Current();
  BuildScope build;
  auto go = w.CreateGameObject(t.name(), parent);
  go->transform().SetPositionAndRotation(position, rotation);
  w.Guard("template build", [&] { t.Build(*go); });
  return go;
}

Ref<GameObject> TemplateAsset(const Template& t) {
  World& w = World::Current();
  auto& asset = w.Static<Ref<GameObject>>(&t);
  if (asset) return asset;
  BuildScope build;
  asset = w.CreateGameObject(t.name());
  // Inactive and outside every scene: its components are never created, only read.
  asset->SetActive(false);
  asset->sceneIndex_ = World::kAssetScene;
  w.Guard("template build", [&] { t.Build(*asset); });
  return asset;
}

}  // namespace engine
