#pragma once
#include <memory>
#include <string>

#include "engine/Math.h"

namespace ui {

// A picture authored as content. Until a window renderer loads pixels, a sprite is drawn
// as a block of its main colour.
struct Sprite {
  std::string name;
  engine::Color color = engine::Color::White();
};

// Editor references to sprites; empty means none was set.
using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, engine::Color color = engine::Color::White()) {
  return std::make_shared<const Sprite>(Sprite{std::move(name), color});
}

}  // namespace ui
