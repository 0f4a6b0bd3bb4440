#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace game {

// Shows the selected car, in its saved colour, while the home panel is enabled.
class HomeUIController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> homeCarParentTransform;  // editor-set: the stage holder

  // Rebuilds the shown model.
  void LoadCar();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
