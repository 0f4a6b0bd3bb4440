#pragma once
#include "ui/Graphic.h"
#include "ui/Sprite.h"

namespace ui {

// Fills its rectangle with its sprite tinted by its colour (the colour alone without one).
class Image : public Graphic {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  SpriteRef sprite;
};

}  // namespace ui
