#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* go = this; go;
       go = go->transform_.parent() ? &go->transform_.parent()->gameObject() : nullptr)
    if (!go->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  world().ActiveChanged(*this, was);
}

void GameObject::HierarchyChanged(bool wasActiveInHierarchy) {
  world().ActiveChanged(*this, wasActiveInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(world().AdoptObject(std::move(c)));
  world().ComponentAttached(ref);
}

}  // namespace engine
