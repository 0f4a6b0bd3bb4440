/*
 * Builds live objects from templates in the current world, and one cached, inactive asset object
 * per template id. Both ways create the root first and then run the template's build inside a
 * BuildScope.
 */
#include "engine/Template.h"

#include <atomic>
#include <unordered_map>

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
  // Set before the build, so whatever Build does already sees the final pose.
  go->transform().SetPositionAndRotation(position, rotation);
  w.Guard("template build", [&] { t.Build(*go); });
  return go;
}

std::uint64_t Template::NextId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

Ref<GameObject> TemplateAsset(const Template& t) {
  World& w = World::Current();
  // Only the address of this static is used, as the key of the world's own asset map.
  static const char kAssets = 0;
  auto& asset = w.Static<std::unordered_map<std::uint64_t, Ref<GameObject>>>(&kAssets)[t.id()];
  if (asset) return asset;
  BuildScope build;
  auto root = w.CreateGameObject(t.name());
  // Inactive and outside every scene: its components are never created, only read.
  root->SetActive(false);
  root->sceneIndex_ = World::kAssetScene;
  w.Guard("template build", [&] { t.Build(*root); });
  root->AdoptScene(World::kAssetScene);
  // Cached after the build, so later calls return this same object.
  asset = root;
  return asset;
}

}  // namespace engine
