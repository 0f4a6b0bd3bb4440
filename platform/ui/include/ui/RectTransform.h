#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace ui {

// Where a widget sits: a rectangle in its parent's space (top-left origin, screen pixels).
// An object without one fills its parent, and a root fills the screen.
class RectTransform : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  engine::Rect rect;
};

// The object's rectangle on the screen, through its parents.
engine::Rect ScreenRect(const engine::GameObject& go);

// Gives the object a rectangle, adding the component when it has none.
void SetRect(engine::GameObject& go, engine::Rect rect);

}  // namespace ui
