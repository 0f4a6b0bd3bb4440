#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace ui {

// Group settings of a panel and everything under it: opacity, whether its controls can be
// operated, and whether it catches pointer input at all.
class CanvasGroup : public engine::Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Product of the alphas of the enabled groups on the object and its parents.
float GroupAlpha(const engine::GameObject& go);

}  // namespace ui
