/*
 * Multiplies the alphas of the enabled groups on the object and its ancestors, so nested fades
 * compound; no group gives 1.
 */
#include "ui/CanvasGroup.h"

namespace ui {

float GroupAlpha(const engine::GameObject& go) {
  float alpha = 1;
  for (const engine::GameObject* o = &go; o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (const auto& g : o->GetComponents<CanvasGroup>())
      if (g->enabled()) alpha *= g->alpha;
  return alpha;
}

}  // namespace ui
