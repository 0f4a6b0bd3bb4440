/*
 * Keeps a local pose per node and works out the world pose only when it is read. Setters change
 * the local pose and call Moved, which marks the valid part of the subtree stale; the next read
 * resolves through the parents and caches the result.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {

Vec3 Transform::position() const {
  if (!worldValid_) ResolveWorld();
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (!worldValid_) ResolveWorld();
  return worldRotation_;
}

void Transform::ResolveWorld() const {
  if (parent_) {
    worldPosition_ = parent_->position() + parent_->rotation() * localPosition_;
    worldRotation_ = parent_->rotation() * localRotation_;
    // Adds up the versions along the parent chain: 2 at the root and 3 on its child give 5, so a
    // change in an ancestor shows here too.
    chainVersion_ = parent_->chainVersion() + version_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    chainVersion_ = version_;
  }
  worldValid_ = true;
}

// A transform is only ever valid below valid parents, so an invalid one has nothing valid
// below it and the walk stops there.
void Transform::Moved() {
  if (!worldValid_) return;
  worldValid_ = false;
  if (physicsWatchers_ > 0) owner_->world().physics().StaticMoved();
  for (auto* child : children_) child->Moved();
}

void Transform::SetPosition(Vec3 p) {
  // Converts world to local: under an unrotated parent at x = 10, a world x of 12 is stored as 2.
  localPosition_ = parent_ ? parent_->rotation().Inverse() * (p - parent_->position()) : p;
  ++version_;
  Moved();
}

void Transform::SetRotation(Quat q) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  ++version_;
  Moved();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
  Moved();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  ++version_;
  Moved();
}

// Converts like the setters but leaves version_ alone, so poses written through here do not show
// as changes in the chain version.
void Transform::SetFromPhysics(Vec3 p, Quat q) {
  localPosition_ = parent_ ? parent_->rotation().Inverse() * (p - parent_->position()) : p;
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  Moved();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Pose and active state are read while the old parent is still linked; afterwards they would
  // come from the new chain.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const bool wasActive = owner_->activeInHierarchy();
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Moved();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
  }
  ++version_;  // counted in the chain version when the pose is next worked out
  owner_->HierarchyChanged(wasActive);
}

Transform* Transform::Find(std::string_view childName) const {
  for (auto* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  // A root reports 0, however many other roots there are.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::DetachChild(Transform* child) { std::erase(children_, child); }

}  // namespace engine
