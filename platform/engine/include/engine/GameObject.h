/*
 * Holds a scene node and the typed component lookups used by game code. Components sit behind
 * shared handles, and a single lookup returns a Ref built on the same handle, or an empty Ref when
 * nothing matches. Child searches go down the Transform tree and parent searches go up it. The
 * Component templates at the end forward to the owning object; they are defined here because they
 * need the complete GameObject type.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

// A named node of the scene: a transform, components, children and an active flag.
class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // With this object on and its parent off, activeSelf is true and activeInHierarchy is false.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Build index of the scene the object belongs to (its root's); -1 once kept across loads.
  int sceneIndex() const { return sceneIndex_; }

  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    // The constructor of T runs before Attach, so gameObject() is not usable inside it yet.
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves owned empty.
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw->template RefAs<T>();
  }

  template <class T>
  Ref<T> GetComponent() const {
    // The cast also matches classes derived from T, and the first live match in list order wins.
    for (const auto& h : components_)
      if (h->alive)
        if (auto* c = dynamic_cast<T*>(h->object.get())) return Ref<T>(h, c);
    return {};
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& h : components_)
      if (h->alive)
        if (auto* c = dynamic_cast<T*>(h->object.get())) out.emplace_back(h, c);
    return out;
  }
  // Depth-first: this object, then its children in order.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return {};
    if (auto c = GetComponent<T>()) return c;
    // An inactive child fails the check at its own start, so its whole branch is skipped unless
    // includeInactive is set.
    for (auto* child : transform_.children())
      if (auto c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return {};
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  Ref<T> GetComponentInParent() const {
    // Starts at this object, then climbs; active flags are not consulted.
    for (const GameObject* go = this; go;
         go = go->transform_.parent() ? &go->transform_.parent()->gameObject() : nullptr)
      if (auto c = go->GetComponent<T>()) return c;
    return {};
  }

  // Handles are returned unfiltered, so readers check alive themselves, as the lookups above do.
  const std::vector<std::shared_ptr<Handle>>& componentHandles() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend Ref<GameObject> TemplateAsset(const class Template& t);
  void HierarchyChanged(bool wasActiveInHierarchy);
  void AdoptScene(int sceneIndex);
  // Recomputes the cached hierarchy flag of this object and everything below it.
  void RefreshActive();
  template <class T>
  void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : GetComponents<T>()) out.push_back(c);
    for (auto* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);

  std::string name_;
  Transform transform_;
  std::vector<std::shared_ptr<Handle>> components_;
  bool activeSelf_ = true;
  // A cached value: a change to an active flag further up shows here only once RefreshActive has
  // recomputed it.
  bool activeInHierarchy_ = true;
  int sceneIndex_ = 0;
};

template <class T>
Ref<T> Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
