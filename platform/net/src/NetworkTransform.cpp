/*
 * Copies the transform into the networked pose on simulation ticks, and copies a changed pose back
 * to the transform when rendering without state authority.
 */
#include "net/NetworkTransform.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace net {

void NetworkTransform::Spawned() {
  if (HasStateAuthority()) Publish();
  // Render treats the spawn pose as already applied and waits for a change.
  applied_ = pose;
}

void NetworkTransform::FixedUpdateNetwork() { Publish(); }

void NetworkTransform::Publish() {
  const auto p = transform().position();
  const auto q = transform().rotation();
  pose = Pose{p.x, p.y, p.z, q.x, q.y, q.z, q.w};
}

void NetworkTransform::Render() {
  if (HasStateAuthority()) return;
  const Pose now = pose;
  if (SameWords(now, applied_)) return;  // only the authority's moves; local physics keeps the rest
  applied_ = now;
  transform().SetPositionAndRotation({now.px, now.py, now.pz}, {now.qx, now.qy, now.qz, now.qw});
}

}  // namespace net
