#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position, rotation and parenting of a GameObject. World-space values are derived from
// the local ones through the parent chain, kept until this transform or a parent moves.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }

  Transform* parent() const { return parent_; }
  // Appends this transform as the last child of `parent` (nullptr: a root).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;
  int GetSiblingIndex() const;

  // Bumped on every write, so physics can tell a teleport from its own update.
  std::uint64_t version() const { return version_; }
  // Changes whenever this transform or any parent is written (world pose may have moved).
  std::uint64_t chainVersion() const {
    if (!worldValid_) ResolveWorld();
    return chainVersion_;
  }
  // Physics writes back without counting as a teleport.
  void SetFromPhysics(Vec3 p, Quat q);

 private:
  friend class GameObject;
  friend class World;
  friend class Physics;
  void DetachChild(Transform* child);
  // Leaves the parent without any activation change (the object is being destroyed).
  void DetachFromParent() {
    if (parent_) parent_->DetachChild(this);
    parent_ = nullptr;
    Moved();
  }
  // The world pose of this transform and everything below it is to be derived again.
  void Moved();
  void ResolveWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  std::uint64_t version_ = 0;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable std::uint64_t chainVersion_ = 0;  // kept with the world pose
  mutable bool worldValid_ = false;
  int physicsWatchers_ = 0;  // colliders without a Rigidbody on this object: physics hears of moves
};

}  // namespace engine
