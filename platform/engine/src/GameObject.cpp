/*
 * Keeps the state a GameObject derives from its place in the hierarchy, namely its scene index and
 * its effective activity, in step with its ancestors. Changes are pushed down the subtree first
 * and reported to the world afterwards, together with the activity from before the change.
 */
#include "engine/GameObject.h"

#include "WorldInternals.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // No transform may keep pointing at this one once its memory goes.
  for (auto* child : transform_.children_) {
    // Children become roots. The link is cleared directly so that children_ is not altered while
    // this loop walks it.
    child->parent_ = nullptr;
    child->Moved();
  }
  if (transform_.parent_) transform_.parent_->DetachChild(&transform_);
}

void GameObject::AdoptScene(int sceneIndex) {
  sceneIndex_ = sceneIndex;
  for (auto* child : transform_.children()) child->gameObject().AdoptScene(sceneIndex);
}

void GameObject::RefreshActive() {
  const Transform* parent = transform_.parent();
  // Reads the parent's cached flag, so refreshing must run from the top down: an object with
  // activeSelf_ true under an inactive parent ends up inactive.
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (auto* child : transform_.children()) child->gameObject().RefreshActive();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Taken before the refresh overwrites it, since the world is given the earlier state.
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  RefreshActive();
  WorldInternals::ActiveChanged(world(), *this, was);
}

void GameObject::HierarchyChanged(bool wasActiveInHierarchy) {
  // An object belongs to its root's scene and goes when a parent goes.
  if (const Transform* parent = transform_.parent()) AdoptScene(parent->gameObject().sceneIndex_);
  WorldInternals::RefreshDestroyPending(world(), *this);
  RefreshActive();
  WorldInternals::ActiveChanged(world(), *this, wasActiveInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // The reference stays usable after the move below, which transfers ownership and leaves the
  // component where it is in memory.
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(WorldInternals::AdoptObject(world(), std::move(c)));
  WorldInternals::ComponentAttached(world(), ref);
}

}  // namespace engine
