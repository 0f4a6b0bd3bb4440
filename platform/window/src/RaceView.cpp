/*
 * Draws cars and track from above onto the widget canvas. A Projection turns ground positions into
 * screen units, and every shape goes through it, so the view turns by changing its up direction
 * alone. Draw builds one from the follow camera and paints ground, surfaces, waypoints, boxes and
 * cars in that order, each covering the ones before. DrawModel builds one per display car and
 * shares DrawCar and Paint with the race.
 */
#include "window/RaceView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/Waypoint.h"

namespace window {
namespace {

constexpr engine::Color kFinish{1, 1, 1, 1};
constexpr engine::Color kWaypoint{1, 1, 1, 0.18f};
constexpr engine::Color kWindscreen{0.1f, 0.12f, 0.16f, 0.85f};
constexpr engine::Color kUnpainted{0.6f, 0.6f, 0.6f, 1};
constexpr engine::Vec2 kCarSize{1.9f, 4.2f};  // m, width by length
constexpr int kNameSize = 13;
constexpr float kShowroomTurn = 0.5f;  // radians per second

// Height is dropped: world x and z become the two axes of the plane.
engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.z}; }

float Dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

// Ground-plane metres to screen units: the view's centre, its up direction and scale.
struct Projection {
  engine::Vec2 centre;  // ground point under the anchor
  engine::Vec2 up;      // unit ground direction shown upwards
  engine::Vec2 screen;  // the anchor on the screen
  float scale;

  engine::Vec2 operator()(engine::Vec3 p) const {
    const engine::Vec2 d = Flat(p) - centre;
    // The up direction turned a quarter clockwise: up {0, 1} gives right {1, 0}.
    const engine::Vec2 right{up.y, -up.x};
    // Screen y grows downwards, hence the minus. With up {0, 1} and scale 7, a point 3 m to the
    // right and 10 m ahead lands 21 units right of the anchor and 70 above it.
    return {screen.x + Dot(d, right) * scale, screen.y - Dot(d, up) * scale};
  }

  // A box on the ground (width along the object's right, length along its forward).
  std::array<engine::Vec2, 4> Box(const engine::Transform& t, engine::Vec3 offset, float width, float length) const {
    // The offset is in the object's own axes, so it turns with the object.
    const engine::Vec3 c = t.position() + t.rotation() * offset;
    const engine::Vec3 r = t.right() * (width / 2), f = t.forward() * (length / 2);
    // The corners run around the outline (back left, front left, front right, back right), as a
    // convex fill needs; another order could cross the edges.
    return {(*this)(c - r - f), (*this)(c - r + f), (*this)(c + r + f), (*this)(c + r - f)};
  }
};

// Compares the bounding box of the points with the canvas, so a slanted shape near a corner may
// pass without being visible, which costs just a needless draw. Needs at least one point.
bool OnScreen(std::span<const engine::Vec2> points, const ui::Canvas& canvas, float margin = 0) {
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const auto& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return x1 >= -margin && y1 >= -margin && x0 <= canvas.width() + margin && y0 <= canvas.height() + margin;
}

engine::Color Paint(const engine::GameObject& car) {
  const auto renderer = car.GetComponentInChildren<engine::Renderer>();
  if (!renderer) return kUnpainted;
  // The renderer's own material goes before the shared one, so a car painted individually shows
  // its own colour.
  if (renderer->hasOwnMaterial()) return renderer->material()->color;
  return renderer->sharedMaterial ? renderer->sharedMaterial->color : kUnpainted;
}

void DrawSurfaces(ui::Canvas& canvas, const Projection& view) {
  for (const auto& line : engine::FindObjectsOfType<engine::LineRenderer>()) {
    if (!line->enabled() || line->positions.size() < 2) continue;
    const engine::Color colour = line->sharedMaterial ? line->sharedMaterial->color : RaceView::kSurface;
    const auto& p = line->positions;
    const std::size_t n = p.size();
    // A loop has one more segment, from the last point back to the first: four points give 4
    // segments, or 3 when open.
    const std::size_t segments = line->loop ? n : n - 1;
    // Each corner's offset bisects its two segments, so neighbouring quads share edges.
    const auto offsetAt = [&](std::size_t i) {
      // Takes the neighbours on both sides, wrapping round in a loop. At the ends of an open line
      // the point stands in for its missing neighbour, so the direction is that of the single
      // segment there.
      const engine::Vec2 prev = Flat(p[(i + n - (i > 0 || line->loop ? 1 : 0)) % n]);
      const engine::Vec2 next = Flat(p[(i + (i + 1 < n || line->loop ? 1 : 0)) % n]);
      engine::Vec2 d = next - prev;
      const float len = d.Length();
      // Neighbours on the same spot give no direction; a zero offset avoids dividing by zero.
      if (len < 1e-6f) return engine::Vec2{};
      d = d * (1 / len);
      return engine::Vec2{-d.y, d.x} * (line->width / 2);
    };
    for (std::size_t i = 0; i < segments; ++i) {
      const std::size_t j = (i + 1) % n;
      const engine::Vec2 a = Flat(p[i]), b = Flat(p[j]), oa = offsetAt(i), ob = offsetAt(j);
      const auto at = [&](engine::Vec2 g) { return view({g.x, 0, g.y}); };
      // Up the left side and back down the right, which keeps the corners in outline order.
      const std::array<engine::Vec2, 4> quad{at(a + oa), at(b + ob), at(b - ob), at(a - oa)};
      if (OnScreen(quad, canvas)) canvas.FillConvex(quad, colour);
    }
  }
}

void DrawBoxes(ui::Canvas& canvas, const Projection& view) {
  for (const auto& box : engine::FindObjectsOfType<engine::BoxCollider>()) {
    if (!box->enabled() || box->attachedRigidbody()) continue;  // cars draw themselves
    const auto corners = view.Box(box->transform(), box->center, box->size.x, box->size.z);
    if (!OnScreen(corners, canvas)) continue;
    // A trigger box is painted as the finish line, a solid one as a wall.
    canvas.FillConvex(corners, box->isTrigger ? kFinish : RaceView::kWall);
  }
}

void DrawWaypoints(ui::Canvas& canvas, const Projection& view) {
  for (const auto& waypoint : engine::FindObjectsOfType<vehicle::Waypoint>()) {
    const engine::Vec2 c = view(waypoint->position());
    // A half side of 0.8 m, 5.6 units at scale 7; the minimum of 1.5 keeps the mark visible when
    // zoomed far out.
    const float r = std::max(1.5f, 0.8f * view.scale);
    canvas.Fill({c.x - r, c.y - r, 2 * r, 2 * r}, kWaypoint);
  }
}

void DrawCar(ui::Canvas& canvas, const Projection& view, const engine::Transform& t, engine::Color paint) {
  canvas.FillConvex(view.Box(t, {}, kCarSize.x, kCarSize.y), paint);
  // Painted over the body and 0.6 m ahead of its middle, so it shows which way the car points.
  canvas.FillConvex(view.Box(t, {0, 0, 0.6f}, kCarSize.x * 0.8f, 0.9f), kWindscreen);
}

}  // namespace

bool RaceView::DrawModel(ui::Canvas& canvas, const engine::Renderer& renderer, engine::Rect place) const {
  if (dynamic_cast<const engine::LineRenderer*>(&renderer)) return false;
  const engine::GameObject& body = renderer.gameObject();
  if (body.GetComponentInParent<vehicle::CarController>()) return false;  // race cars are drawn with the race
  // The parent, if there is one, gives position and heading, so the car is drawn as a whole and
  // not by its body part.
  const engine::Transform& model = body.transform().parent() ? *body.transform().parent() : body.transform();
  // A display car turns slowly on its stage, seen from above in its paint.
  const float angle = static_cast<float>(engine::World::Current().clock().unscaledTime()) * kShowroomTurn;
  // The car stays still in the world while the view's up direction circles around it; at 0.5
  // radians per second a full turn takes about 12.6 s. Centring on the model keeps it in the
  // middle of its place.
  const Projection view{Flat(model.position()),
                        {std::sin(angle), std::cos(angle)},
                        {place.x + place.width / 2, place.y + place.height / 2},
                        showroomPixelsPerMetre};
  DrawCar(canvas, view, model, Paint(model.gameObject()));
  return true;
}

bool RaceView::Draw(ui::Canvas& canvas) const {
  const auto camera = engine::FindObjectOfType<vehicle::FollowCamera>();
  // Returns before anything is painted, so the canvas is untouched when this is false.
  if (!camera || !camera->target) return false;
  const engine::Transform& followed = camera->target->transform();
  // The camera trails the car, so the line from it to the car turns smoothly with the car.
  engine::Vec2 up = Flat(followed.position() - camera->transform().position());
  // With the camera almost straight above the car the line between them is too short to give a
  // steady direction, so the car's own heading is used. If that is vertical too, a fixed direction
  // keeps the division below from failing.
  if (up.Length() < 0.5f) up = Flat(followed.forward());
  if (up.Length() < 1e-6f) up = {0, 1};
  up = up * (1 / up.Length());
  const Projection view{
      Flat(followed.position()), up, {canvas.width() * anchor.x, canvas.height() * anchor.y}, pixelsPerMetre};

  canvas.Fill({0, 0, canvas.width(), canvas.height()}, kGround);
  DrawSurfaces(canvas, view);
  DrawWaypoints(canvas, view);
  DrawBoxes(canvas, view);
  for (const auto& car : engine::FindObjectsOfType<vehicle::CarController>()) {
    const auto& t = car->transform();
    // The margin of 60 units keeps cars just past the edge, whose names may still reach into view.
    if (!OnScreen(view.Box(t, {}, kCarSize.x, kCarSize.y), canvas, 60)) continue;
    DrawCar(canvas, view, t, Paint(car->gameObject()));
    const std::string name = nameOf_ ? nameOf_(car->gameObject()) : car->gameObject().name();
    if (name.empty()) continue;
    const engine::Vec2 c = view(t.position());
    // A box 160 wide centred on the car. At 7 pixels per metre its top is 4.2 * 7 * 0.5 + 24 =
    // 38.7 units above the car's middle, which clears the body at any heading.
    canvas.Write({c.x - 80, c.y - kCarSize.y * pixelsPerMetre * 0.5f - 24, 160, 18},
                 {ui::TextRun{name, engine::Color::White(), true}}, kNameSize, ui::TextAlign::Center);
  }
  return true;
}

}  // namespace window
