/*
 * Sends an object's position and rotation as a compact pose and moves the object smoothly on the
 * other peers. The state authority quantises its transform every few ticks in FixedUpdateNetwork
 * and writes it to the networked pose. Elsewhere Render notices a new pose, restores it and glides
 * there over one send interval. received_ remembers the last pose seen, so a pose starts one glide
 * only.
 */
#include "net/NetworkTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "net/NetworkRunner.h"

namespace net {
namespace {

constexpr float kComponentScale = 32767.0f;
// Just under the 32-bit limit of 2147483647, so the cast in Quantise cannot overflow.
constexpr double kMaxUnits = 2147483000.0;

std::uint32_t PackPair(float a, float b) {
  auto q = [](float v) {
    return static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * kComponentScale)));
  };
  // The lambda returns unsigned 16-bit values so that a negative first component cannot spread its
  // sign bits into the upper half. PackPair(1, -1) gives 0x80017FFF.
  return static_cast<std::uint32_t>(q(a)) | (static_cast<std::uint32_t>(q(b)) << 16);
}

float Low(std::uint32_t w) { return static_cast<float>(static_cast<std::int16_t>(w & 0xFFFF)) / kComponentScale; }
float High(std::uint32_t w) { return static_cast<float>(static_cast<std::int16_t>(w >> 16)) / kComponentScale; }

engine::Quat Normalised(engine::Quat q, float length) {
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Length(engine::Quat q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// Normalised linear blend along the shorter arc.
engine::Quat Blend(engine::Quat a, engine::Quat b, float t) {
  // q and -q are the same rotation; flipping b when the dot product is negative avoids turning the
  // long way round.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  const engine::Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float length = Length(q);
  return length > 1e-6f ? Normalised(q, length) : b;
}

engine::Vec3 Blend(engine::Vec3 a, engine::Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

std::optional<NetworkTransform::Pose> NetworkTransform::Quantise(engine::Vec3 p, engine::Quat q) {
  // Checked first because NaN would pass the range test below, where comparisons with it are
  // false.
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
    if (!std::isfinite(v)) return std::nullopt;
  Pose out;
  std::int32_t* axes[] = {&out.x, &out.y, &out.z};
  const float values[] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    const double units = std::round(static_cast<double>(values[i]) * kUnitsPerMetre);
    if (std::abs(units) > kMaxUnits) return std::nullopt;
    *axes[i] = static_cast<std::int32_t>(units);
  }
  const float length = Length(q);
  if (!(length > 1e-6f)) return std::nullopt;  // zero or denormal: no rotation to carry
  const engine::Quat u = Normalised(q, length);
  out.xy = PackPair(u.x, u.y);
  out.zw = PackPair(u.z, u.w);
  return out;
}

std::optional<NetworkTransform::Placement> NetworkTransform::Restore(const Pose& pose) {
  const engine::Quat q{Low(pose.xy), High(pose.xy), Low(pose.zw), High(pose.zw)};
  const float length = Length(q);
  if (!(length > 0.5f)) return std::nullopt;  // no unit quaternion was quantised to this
  auto metres = [](std::int32_t units) { return static_cast<float>(static_cast<double>(units) / kUnitsPerMetre); };
  return Placement{{metres(pose.x), metres(pose.y), metres(pose.z)}, Normalised(q, length)};
}

void NetworkTransform::Spawned() {
  ticksSincePublish_ = 0;
  gliding_ = false;
  // Publishing comes before received_ is set, so the authority's first pose is not taken for a new
  // one later.
  if (HasStateAuthority()) Publish();
  received_ = pose;
  // A late joiner's spawn carries where the object was spawned; its pose says where it is.
  if (!HasStateAuthority())
    if (auto at = Restore(received_)) transform().SetPositionAndRotation(at->position, at->rotation);
}

void NetworkTransform::FixedUpdateNetwork() {
  // An interval of 3 publishes on the third, sixth and ninth tick after spawning; zero or less
  // publishes on every tick. Ticks calls this only with state authority, so that is not tested
  // again.
  if (++ticksSincePublish_ < std::max(1, sendInterval)) return;
  ticksSincePublish_ = 0;
  Publish();
}

void NetworkTransform::Publish() {
  // If the transform cannot be quantised, the last good pose stays in place.
  if (auto q = Quantise(transform().position(), transform().rotation())) pose = *q;
}

void NetworkTransform::Render() {
  if (HasStateAuthority()) {
    gliding_ = false;
    return;
  }
  const Pose now = pose;
  if (!SameWords(now, received_)) {
    // Recorded before Restore, so a pose that cannot be restored is tried once and not again every
    // frame.
    received_ = now;
    if (auto target = Restore(now)) {
      // Starts from where the object is now, so a pose that arrives in mid-glide causes no jump.
      from_ = {transform().position(), transform().rotation()};
      to_ = *target;
      glided_ = 0;
      gliding_ = true;
    }
  }
  if (!gliding_) return;  // between poses local physics keeps the object
  // With an interval of 3 at 60 ticks a second, the glide lasts 0.05 seconds.
  const float duration = static_cast<float>(std::max(1, sendInterval)) / static_cast<float>(Runner()->TickRate());
  glided_ += world().clock().unscaledDeltaTime();
  const float t = std::min(1.0f, glided_ / duration);
  if (t >= 1.0f) {
    gliding_ = false;
    transform().SetPositionAndRotation(to_.position, to_.rotation);
    return;
  }
  transform().SetPositionAndRotation(Blend(from_.position, to_.position, t), Blend(from_.rotation, to_.rotation, t));
}

}  // namespace net
