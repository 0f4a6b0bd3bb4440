#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class World;
}

namespace ui {

// An RGB picture, rows from the top.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  engine::Color At(int x, int y) const;
};

// Draws the visible widget tree (and the GUI pass's labels) the way a window renderer
// would lay it out: rectangles in their colours, images, text as glyph blocks. Stands in
// for the window renderer, so a capture shows the screen's layout.
class SoftwareRenderer {
 public:
  // The current world at `scale` times the screen size.
  static Frame Render(int scale = 1);
  static Frame Render(engine::World& world, int scale);

  static constexpr engine::Color kBackground{0.08f, 0.08f, 0.1f, 1};
};

}  // namespace ui
