/*
 * Turns a track's JSON into flat geometry at y = 0. Control points become a dense closed curve,
 * which Path measures so that the other steps can place things by metres from the start/finish
 * line. Waypoints, grid slots, the finish line and the walls are all derived from that one Path,
 * so they agree with each other. Bad input stops the work through Require, and the error gains the
 * track name and then the asset path on its way out.
 */
#include "content/tracks/TrackData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content::tracks {

namespace {

using engine::Vec3;

constexpr int kSamplesPerSegment = 24;
constexpr float kGridFirstRow = 8;      // m from the line back to the pole slot
constexpr float kGridRowSpacing = 8;    // m between rows; the second column is staggered by half
constexpr float kGridLane = 3.5f;       // m either side of the centre
constexpr float kWallSample = 4;        // m of track between wall edge samples
constexpr float kWallTolerance = 0.3f;  // m a wall section may stray from the true edge
constexpr float kWallMaxLength = 80;    // m
constexpr float kWallThickness = 1;
constexpr float kWallOverlap = 1;  // m added to each section so that bends leave no gaps
constexpr float kLineDepth = 2;
constexpr float kMinRadius = 4;
constexpr double kMaxExtent = 100000;  // m (or km/h): the largest number an asset may hold
// Bounds on the work a track asset can ask for: building it and every frame of a race
// walk these lists.
constexpr size_t kMaxControlPoints = 256;
constexpr float kMaxCourseLength = 20000;  // m
constexpr int kMaxWaypoints = 512;
// Slot 63 lies 260 m behind the line, so a full grid needs a course of more than 520 m.
constexpr int kMaxGridSlots = 64;

// Drops any height: forward (0, 0, 1) gives right (1, 0, 0).
Vec3 RightOf(Vec3 forward) { return Vec3{forward.z, 0, -forward.x}.Normalized(); }

// Centripetal Catmull-Rom between p1 and p2: no cusps or loops between uneven points.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  // Knots are spaced by the square root of the distance between points: gaps of 4, 16 and 4 m give
  // 0, 2, 6 and 8, and t = 0.5 evaluates at u = 4. The curve is p1 at t = 0 and p2 at t = 1.
  // Neighbouring points must differ, or a knot gap of zero is divided by; ControlPoints enforces
  // this.
  const float t0 = 0;
  const float t1 = t0 + std::sqrt(Vec3::Distance(p0, p1));
  const float t2 = t1 + std::sqrt(Vec3::Distance(p1, p2));
  const float t3 = t2 + std::sqrt(Vec3::Distance(p2, p3));
  const float u = t1 + (t2 - t1) * t;
  const Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  const Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  const Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

// A closed polyline measured along its length.
class Path {
 public:
  // Needs at least one point. at_ gets one entry more than points_, because the edge from the last
  // point back to the first counts too: a square with 100 m sides gives 0, 100, 200, 300, 400, and
  // the last entry is the length.
  explicit Path(std::vector<Vec3> points) : points_(std::move(points)) {
    at_.push_back(0);
    for (size_t i = 0; i < points_.size(); ++i)
      at_.push_back(at_.back() + Vec3::Distance(points_[i], points_[(i + 1) % points_.size()]));
  }
  float length() const { return at_.back(); }
  const std::vector<Vec3>& points() const { return points_; }

  Vec3 PointAt(float s) const {
    // Distances wrap both ways, so callers may step across the line: -1 on a 400 m course becomes
    // 399.
    s = std::fmod(s, length());
    if (s < 0) s += length();
    // The first entry beyond s ends the wanted edge, so the one before it starts it. On the 400 m
    // square, s = 150 stops at 200, giving i = 1 and k = 0.5.
    const auto it = std::upper_bound(at_.begin(), at_.end(), s);
    const size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - at_.begin()) - 1)) % points_.size();
    const float span = at_[i + 1] - at_[i];
    const float k = span > 0 ? (s - at_[i]) / span : 0;
    return points_[i] + (points_[(i + 1) % points_.size()] - points_[i]) * k;
  }
  // Uses a 2 m chord centred on s, which evens out the small corners of the polyline and works
  // across the line through PointAt's wrapping.
  Vec3 TangentAt(float s) const { return (PointAt(s + 1) - PointAt(s - 1)).Normalized(); }

 private:
  std::vector<Vec3> points_;
  std::vector<float> at_;
};

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

const engine::Json& Member(const engine::Json& j, const char* key) {
  Require(j.contains(key), std::string("missing \"") + key + "\"");
  return j.at(key);
}

// Finite and within kMaxExtent, so that every length made from it stays finite too.
float Finite(const engine::Json& v, const std::string& what) {
  Require(v.is_number(), what + " is not a number");
  const double d = v.get<double>();
  // Checked as a double, so a number such as 1e300 is refused before it is narrowed to float.
  Require(std::isfinite(d) && std::abs(d) <= kMaxExtent, what + " is out of range");
  return static_cast<float>(d);
}

float Number(const engine::Json& j, const char* key) { return Finite(Member(j, key), std::string("\"") + key + "\""); }

int Integer(const engine::Json& j, const char* key) {
  const engine::Json& v = Member(j, key);
  Require(v.is_number_integer(), std::string("\"") + key + "\" is not a whole number");
  // The range check keeps the value within 100000, where a float still holds whole numbers
  // exactly.
  return static_cast<int>(Finite(v, std::string("\"") + key + "\""));
}

std::string Text(const engine::Json& j, const char* key) {
  const engine::Json& v = Member(j, key);
  Require(v.is_string(), std::string("\"") + key + "\" is not a text");
  return v.get<std::string>();
}

std::vector<Vec3> ControlPoints(const engine::Json& asset) {
  const engine::Json& list = Member(asset, "controlPoints");
  Require(list.is_array(), "\"controlPoints\" is not a list");
  Require(list.size() <= kMaxControlPoints, "more than " + std::to_string(kMaxControlPoints) + " control points");
  std::vector<Vec3> points;
  for (const auto& p : list) {
    Require(p.is_array() && p.size() == 2, "a control point is not an [x, z] pair");
    points.push_back({Finite(p[0], "a control point"), 0, Finite(p[1], "a control point")});
  }
  Require(points.size() >= 4, "fewer than 4 control points");
  // The modulo also compares the last point with the first. Only neighbours are compared, so a
  // course may cross itself.
  for (size_t i = 0; i < points.size(); ++i)
    Require(Vec3::Distance(points[i], points[(i + 1) % points.size()]) > 1, "two control points coincide");
  return points;
}

Path Centreline(const std::vector<Vec3>& control) {
  const size_t n = control.size();
  std::vector<Vec3> dense;
  // Each segment leaves out t = 1, since the next one starts there; repeating it would add
  // zero-length edges. The first sample is control point 0, which puts distance 0 on the
  // start/finish line.
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < kSamplesPerSegment; ++k)
      dense.push_back(CatmullRom(control[(i + n - 1) % n], control[i], control[(i + 1) % n], control[(i + 2) % n],
                                 static_cast<float>(k) / kSamplesPerSegment));
  return Path(std::move(dense));
}

// Radius of the bend through three neighbouring points.
float BendRadius(Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 u = b - a, w = c - b;
  // Rounding can push the cosine just past 1, where acos would give NaN. Both legs must have
  // length, which the gap check in Waypoints ensures before calling this.
  const float cosTurn = std::clamp(Vec3::Dot(u, w) / (u.Length() * w.Length()), -1.0f, 1.0f);
  const float turn = std::acos(cosTurn);
  // A chord of length L that turns by an angle lies on a circle of radius L / (2 sin(angle / 2)),
  // with L the mean of the two legs: 20 m legs turning 60 degrees give 20 m. A nearly straight run
  // would divide by almost zero, so it counts as a huge radius.
  return turn < 1e-4f ? 1e9f : 0.5f * (u.Length() + w.Length()) / (2 * std::sin(turn / 2));
}

std::vector<WaypointData> Waypoints(const Path& path, const engine::Json& asset) {
  const float spacing = Number(asset, "waypointSpacing");
  const float radius = Number(asset, "waypointRadius");
  const float fast = Number(asset, "fastSpeed");
  const float slow = Number(asset, "slowSpeed");
  const float slowRadius = Number(asset, "slowCornerRadius");
  Require(radius >= kMinRadius, "waypointRadius below 4 m");
  Require(spacing > 2 * radius, "waypointSpacing must exceed twice the radius");
  Require(fast > 0 && slow > 0, "target speeds must be positive");

  Require(path.length() <= kMaxCourseLength,
          "the course is longer than " + std::to_string(static_cast<int>(kMaxCourseLength)) + " m");
  // The count is rounded and the step then stretched to fit the course evenly: 1000 m at 30 m
  // spacing gives 33 waypoints 30.3 m apart. The length limit above and a spacing over 8 m keep
  // the count well within an int.
  const int count = std::max(4, static_cast<int>(std::lround(path.length() / spacing)));
  Require(count <= kMaxWaypoints, "waypointSpacing gives more than " + std::to_string(kMaxWaypoints) + " waypoints");
  const float step = path.length() / static_cast<float>(count);
  // Starting half a step in leaves the line midway between the last waypoint and the first.
  std::vector<WaypointData> out;
  for (int i = 0; i < count; ++i)
    out.push_back({path.PointAt((static_cast<float>(i) + 0.5f) * step), radius, fast, false});
  // Measured on the course: a bend, or a course too short for the spacing, brings them closer.
  for (int i = 0; i < count; ++i) {
    const int next = (i + 1) % count;
    const float gap = Vec3::Distance(out[static_cast<size_t>(i)].position, out[static_cast<size_t>(next)].position);
    Require(gap > 2 * radius,
            "waypoints " + std::to_string(i) + " and " + std::to_string(next) + " are closer than twice the radius");
  }
  for (int i = 0; i < count; ++i) {
    // Adding count keeps the index valid for waypoint 0, whose previous neighbour is the last one.
    const auto at = [&](int k) { return out[static_cast<size_t>((k + count) % count)].position; };
    auto& w = out[static_cast<size_t>(i)];
    w.slow = BendRadius(at(i - 1), at(i), at(i + 1)) < slowRadius;
    w.targetSpeed = w.slow ? slow : fast;
  }
  return out;
}

// Metres from the line back to slot i.
float GridBack(int i) {
  // Slots 0, 1, 2 and 3 lie 8, 12, 16 and 20 m back.
  const int row = i / 2, column = i % 2;
  return kGridFirstRow + static_cast<float>(row) * kGridRowSpacing + static_cast<float>(column) * kGridRowSpacing / 2;
}

// Expects at least one slot. The last slot is the farthest back, so testing it covers the grid: 8
// slots reach 36 m and need a course longer than 72 m.
std::vector<StartSlot> StartSlots(const Path& path, int slots) {
  // A longer grid would wrap round onto the course ahead of the line.
  Require(GridBack(slots - 1) < path.length() / 2, "gridSlots: the grid is longer than half the course");
  std::vector<StartSlot> out;
  for (int i = 0; i < slots; ++i) {
    const int column = i % 2;
    const float back = GridBack(i);
    const float s = path.length() - back;
    const Vec3 t = path.TangentAt(s);
    // Even slots, pole included, go left of the centre and odd ones right.
    const float side = column == 0 ? -kGridLane : kGridLane;
    out.push_back({path.PointAt(s) + RightOf(t) * side, engine::Quat::LookRotation(t)});
  }
  return out;
}

FinishLine Line(const Path& path, float width) {
  const Vec3 c = path.PointAt(0);
  const Vec3 t = path.TangentAt(0);
  // Half the width to each side: a 12 m track has its ends 6 m from the centre.
  const Vec3 r = RightOf(t) * (width / 2);
  return {c, engine::Quat::LookRotation(t), width, kLineDepth, c - r, c + r};
}

// Border walls as few straight sections as keep within kWallTolerance of the true edge.
std::vector<WallData> Walls(const Path& path, float width) {
  const int samples = std::max(16, static_cast<int>(std::lround(path.length() / kWallSample)));
  const float step = path.length() / static_cast<float>(samples);
  std::vector<WallData> out;
  for (float side : {-1.0f, 1.0f}) {
    // Offsets the wall's middle by half its thickness so that its inner face sits on the track
    // edge: width 12 puts the middle at 6.5 m and the face at 6 m.
    const float offset = side * (width + kWallThickness) / 2;
    std::vector<Vec3> edge;
    // Runs one past the sample count to come back to the start, so the last section closes the
    // ring.
    for (int k = 0; k <= samples; ++k) {
      const float s = static_cast<float>(k) * step;
      edge.push_back(path.PointAt(s) + RightOf(path.TangentAt(s)) * offset);
    }
    // A section from a to b fits when it is not too long and each sample between them lies close
    // to the straight line, measured at right angles to it.
    const auto fits = [&](size_t a, size_t b) {
      const Vec3 along = (edge[b] - edge[a]).Normalized();
      if (Vec3::Distance(edge[a], edge[b]) > kWallMaxLength) return false;
      for (size_t k = a + 1; k < b; ++k) {
        const Vec3 rel = edge[k] - edge[a];
        if ((rel - along * Vec3::Dot(rel, along)).Length() > kWallTolerance) return false;
      }
      return true;
    };
    for (size_t a = 0; a + 1 < edge.size();) {
      // The first step is taken untested, so a section always advances by at least one sample even
      // in a bend too tight for the tolerance.
      size_t b = a + 1;
      while (b + 1 < edge.size() && fits(a, b + 1)) ++b;
      // The overlap is shared by both ends: a 40 m section becomes 41 m and reaches 0.5 m past
      // each end.
      out.push_back({(edge[a] + edge[b]) * 0.5f, engine::Quat::LookRotation(edge[b] - edge[a]),
                     Vec3::Distance(edge[a], edge[b]) + kWallOverlap, kWallThickness});
      // The next section starts at the sample where this one ended.
      a = b;
    }
  }
  return out;
}

}  // namespace

TrackData MakeTrack(const engine::Json& asset) {
  TrackData track;
  try {
    Require(asset.is_object(), "the asset is not an object");
    // Read first so that later errors can name the track; if this read fails, the name in the
    // message is empty.
    track.name = Text(asset, "name");
    track.width = Number(asset, "width");
    // The minimum is 11 m, which leaves 2 m between a grid column's centre and the wall.
    Require(track.width >= 2 * kGridLane + 4, "width too small for a two-column grid");
    const int slots = Integer(asset, "gridSlots");
    Require(slots >= 2 && slots <= kMaxGridSlots, "gridSlots is not 2 to " + std::to_string(kMaxGridSlots));
    const Path path = Centreline(ControlPoints(asset));
    track.centreline = path.points();
    // Goes before the walls because it checks the course length, which limits them to 5000 samples
    // a side.
    track.waypoints = Waypoints(path, asset);
    track.startSlots = StartSlots(path, slots);
    track.finishLine = Line(path, track.width);
    track.walls = Walls(path, track.width);
  } catch (const std::exception& e) {
    throw std::runtime_error("track \"" + track.name + "\": " + e.what());
  }
  return track;
}

TrackData LoadTrack(std::string_view name) {
  const std::string path = "tracks/assets/" + std::string(name) + ".json";
  try {
    return MakeTrack(engine::LoadJsonAsset(path));
  } catch (const std::exception& e) {
    // Puts the path in front of MakeTrack's own message, as in: tracks/assets/City.json: track
    // "City": missing "width". Failures in loading the asset are reported the same way.
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace content::tracks
