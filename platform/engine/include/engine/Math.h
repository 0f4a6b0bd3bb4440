/*
 * Small value types for geometry and colour, passed and returned by value, with no state shared
 * between them. Vec3 carries the arithmetic that Quat builds on: a Quat is made from degrees, an
 * axis or a direction, and multiplying it by a Vec3 gives a Vec3. The defaulted comparisons are
 * exact, member by member, with no tolerance for rounding.
 */
#pragma once
#include <cmath>
#include <numbers>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // A length of 1e-6 or less gives the zero vector instead of dividing by nearly nothing, so the
  // result is not always of unit length.
  Vec3 Normalized() const {
    const float len = Length();
    return len > 1e-6f ? *this / len : Vec3{};
  }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is
  // Forward(), and swapping them gives its negative.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// Rotation as a unit quaternion. The ground plane is x/z with y up; yaw turns about y.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Euler angles in degrees, applied z, then x, then y.
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  // Rotation whose forward (+z) points along `forward`, keeping `up`.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  Vec3 EulerAngles() const;  // degrees in [0, 360)
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  // Negating x, y and z inverts the rotation only while the quaternion has unit length, since
  // nothing here divides by the squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // Compares components, not rotations: q and its full negation turn a vector alike yet test
  // unequal.
  bool operator==(const Quat&) const = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Needs only operator<, and lo must not exceed hi. Clamp(7, 0, 5) gives 5; a NaN value fails both
// tests and comes back unchanged.
template <class T>
constexpr T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (hi < v ? hi : v);
}

}  // namespace engine
