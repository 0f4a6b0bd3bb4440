/*
 * Builds, combines and applies rotation quaternions stored as (x, y, z, w). Euler chains three
 * AngleAxis turns through the quaternion product, EulerAngles reads angles back for that same
 * order, and LookRotation goes through a rotation matrix. Nothing here keeps state, and rotating a
 * vector assumes a quaternion of unit length.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 a = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about (0, 1, 0) gives (0, 0.707, 0, 0.707).
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y.
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

static float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  // fmod keeps the sign, so -90 becomes 270. The next line turns values within rounding error of a
  // full turn into 0.
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}

Vec3 Quat::EulerAngles() const {
  // Rounding can push the sine just past 1, where asin returns NaN. As asin covers only -90 to 90
  // degrees, Euler(100, 0, 0) reads back as the equal rotation (80, 180, 180).
  const float sx = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  const float ex = std::asin(sx);
  const float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  const float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.Normalized();
  if (f.Length() < 0.5f) return Identity();
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // With up parallel to f the cross product vanishes; for f straight up, Forward supplies the side
  // axis.
  if (r.Length() < 0.5f) r = Vec3::Cross(Vec3::Forward(), f).Normalized();
  const Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  const float trace = m00 + m11 + m22;
  // In each branch s is four times the component solved for, chosen to be well away from zero
  // because the others are divided by it. A half turn about y has trace -1 and w = 0, so it takes
  // the m11 branch with s = 4 and y = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

// The right-hand rotation applies first: (a * b) * v equals a * (b * v).
Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  const Vec3 q{x, y, z};
  const Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

}  // namespace engine
