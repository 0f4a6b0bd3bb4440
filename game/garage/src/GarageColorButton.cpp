/*
 * Ties one swatch to a position in the colour list and passes its clicks on to the garage screen.
 */
#include "garage/GarageColorButton.h"

#include "garage/GarageUIManager.h"
#include "garage/PlayerVehicleManager.h"
#include "ui/Listener.h"

namespace game {

void GarageColorButton::Initialize(int colorIndex, engine::Ref<GarageUIManager> garageUIManager) {
  colorIndex_ = colorIndex;
  garageUIManager_ = std::move(garageUIManager);
  auto* manager = PlayerVehicleManager::Instance.Get().get();
  // The index and the garage screen are already stored by now, so a swatch without a matching
  // colour keeps its look and still forwards clicks.
  if (!manager || !manager->HasColor(colorIndex)) return;
  if (colorIcon) colorIcon->color = manager->GetVehicleColorByColorId(colorIndex);
  if (colorName) colorName->text = manager->GetVehicleColors()[static_cast<size_t>(colorIndex)].colorName;
}

void GarageColorButton::Start() {
  button_ = GetComponent<ui::Button>();
  if (button_) button_->onClick.Add(ui::Bind(engine::RefTo(*this), &GarageColorButton::OnClick));
}

void GarageColorButton::OnClick() {
  if (garageUIManager_) garageUIManager_->ApplyCarColor(colorIndex_);
}

}  // namespace game
