/*
 * Finds an object's place on the screen by adding up the rect offsets of its ancestors, starting
 * from the whole screen.
 */
#include "ui/RectTransform.h"

#include "engine/Application.h"

namespace ui {

engine::Rect ScreenRect(const engine::GameObject& go) {
  const engine::Transform* parent = go.transform().parent();
  const engine::Rect outer = parent ? ScreenRect(parent->gameObject())
                                    : engine::Rect{0, 0, static_cast<float>(engine::Screen::width()),
                                                   static_cast<float>(engine::Screen::height())};
  const auto own = go.GetComponent<RectTransform>();
  // Without a rect of its own an object fills its parent's. Otherwise offsets add but sizes do
  // not: x 20 inside x 100 gives 120.
  if (!own) return outer;
  return {outer.x + own->rect.x, outer.y + own->rect.y, own->rect.width, own->rect.height};
}

void SetRect(engine::GameObject& go, engine::Rect rect) {
  auto own = go.GetComponent<RectTransform>();
  if (!own) own = go.AddComponent<RectTransform>();
  own->rect = rect;
}

}  // namespace ui
