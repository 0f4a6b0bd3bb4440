#pragma once
#include <functional>
#include <memory>

#include "engine/Math.h"
#include "ui/Canvas.h"

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace ui {

class Font;

// Draws the visible widget tree (and the GUI pass's labels): rectangles in their colours,
// images, sliders, toggles, input fields with a caret on the selected one, and text with
// the world's font (glyph blocks until a window gives it one). The window and screen
// captures both draw through it, so a capture shows what the player saw.
class SoftwareRenderer {
 public:
  // The current world at `scale` times the screen size.
  static Frame Render(int scale = 1);
  static Frame Render(engine::World& world, int scale);
  // Into an existing frame (kept allocated between window frames).
  static void RenderInto(engine::World& world, int scale, Frame& frame);

  // The world's text face; null brings back the glyph blocks.
  static void SetFont(engine::World& world, std::shared_ptr<const Font> font);
  // What lies under the widgets (the race world); drawn first into every frame.
  static void SetBackdrop(engine::World& world, std::function<void(Canvas&)> backdrop);
  // Draws a model's renderer met in the widget tree (a display car on its stage) in the
  // rectangle of its place there; without one such renderers are not drawn.
  using ModelPainter = std::function<void(Canvas&, const engine::Renderer&, engine::Rect)>;
  static void SetModelPainter(engine::World& world, ModelPainter painter);

  static constexpr engine::Color kBackground{0.08f, 0.08f, 0.1f, 1};
};

}  // namespace ui
