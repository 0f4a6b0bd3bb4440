/*
 * Holds a colour index and the garage panel it belongs to, both handed over through Initialize.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace game {

// A forward declaration is enough for the Ref members and spares this header the panel's own
// includes.
class GarageUIManager;

// One colour swatch of the garage.
class GarageColorButton : public engine::Component {
 public:
  engine::Ref<ui::Text> colorName;   // editor-set
  engine::Ref<ui::Image> colorIcon;  // editor-set

  void Initialize(int colorIndex, engine::Ref<GarageUIManager> garageUIManager);

 protected:
  void Start() override;

 private:
  void OnClick();

  int colorIndex_ = 0;
  engine::Ref<GarageUIManager> garageUIManager_;
  engine::Ref<ui::Button> button_;
};

}  // namespace game
