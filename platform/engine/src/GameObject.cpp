#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActive() {
  const Transform* parent = transform_.parent();
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (auto* child : transform_.children()) child->gameObject().RefreshActive();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  RefreshActive();
  world().ActiveChanged(*this, was);
}

void GameObject::HierarchyChanged(bool wasActiveInHierarchy) {
  RefreshActive();
  world().ActiveChanged(*this, wasActiveInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(world().AdoptObject(std::move(c)));
  world().ComponentAttached(ref);
}

}  // namespace engine
