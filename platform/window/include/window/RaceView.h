#pragma once
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "ui/Canvas.h"

namespace window {

// The world under the widgets, seen from above. In a race: centred on the follow camera's
// target and turned so that the camera looks up the screen, the ground, the track surface,
// the walls, the start/finish line, the waypoints faintly and every car in its paint with
// its name. Display cars (garage, home screen) are drawn among the widgets, turning on
// their stage.
class RaceView {
 public:
  // The name shown over a car; empty hides it.
  using NameOf = std::function<std::string(const engine::GameObject& car)>;

  explicit RaceView(NameOf nameOf = {}) : nameOf_(std::move(nameOf)) {}

  // Draws the current world's race, if it has a followed car; true when it drew.
  bool Draw(ui::Canvas& canvas) const;
  // A display car's painted body in the middle of its place among the widgets; false for
  // other renderers (a race car's body, a road).
  bool DrawModel(ui::Canvas& canvas, const engine::Renderer& body, engine::Rect place) const;

  float pixelsPerMetre = 7;
  float showroomPixelsPerMetre = 45;
  // Where the followed car sits on the screen, as shares of its size.
  engine::Vec2 anchor{0.5f, 0.62f};

  static constexpr engine::Color kGround{0.16f, 0.3f, 0.14f, 1};
  static constexpr engine::Color kSurface{0.3f, 0.3f, 0.32f, 1};
  static constexpr engine::Color kWall{0.85f, 0.85f, 0.8f, 1};

 private:
  NameOf nameOf_;
};

}  // namespace window
