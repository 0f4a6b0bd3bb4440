#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "garage/CurrentVehicleData.h"
#include "garage/PlayerVehicleManager.h"
#include "ui/Button.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace game {

// The garage panel: pages through the saved cars, buys, selects and paints them.
class GarageUIManager : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Text> carNameText;
  engine::Ref<engine::GameObject> selectedIndicator;
  engine::Ref<engine::GameObject> buySection;
  engine::Ref<ui::Text> buyPriceText;
  engine::Ref<ui::Button> buyButton;
  engine::Ref<ui::Button> leftButton;
  engine::Ref<ui::Button> rightButton;
  engine::Ref<ui::Button> selectButton;
  engine::Ref<ui::Button> colorButton;
  engine::Ref<engine::GameObject> colorPanel;
  engine::Ref<engine::GameObject> statsPanel;
  engine::Ref<ui::Slider> speedSlider;
  engine::Ref<ui::Slider> accelerationSlider;
  engine::Ref<ui::Slider> controlSlider;
  engine::Ref<ui::Slider> fuelSlider;
  engine::Ref<ui::Slider> integritySlider;
  engine::Ref<engine::GameObject> carParentTransform;  // the display model goes under it
  engine::Ref<engine::GameObject> colorButtonParent;   // the swatches go under it
  engine::TemplateRef colorButtonPrefab;               // carries a GarageColorButton and a Button

  // Opens the garage on the selected car; bound to the control that shows the panel.
  void LoadData();
  void ApplyCarColor(int colorIndex);

  // What the panel shows now.
  int currentCarIndex() const { return currentCarIndex_; }
  const VehiclePairData* currentVehicle() const { return currentVehicle_; }
  engine::Ref<engine::GameObject> currentCarModel() const { return currentCarModel_; }

 protected:
  void Start() override;

 private:
  void SwipeLeft();
  void SwipeRight();
  void ToggleColorPanel();
  void SelectCar();
  void BuyCar();
  void LoadVehicleColors();
  void UpdateGarageUI();
  void LoadCarModel();
  void ShowColorPanel(bool show);
  int EntryCount() const;

  int currentCarIndex_ = 0;
  engine::Ref<PlayerVehicleManager> vehicleManager_;
  VehiclePairData* currentVehicle_ = nullptr;
  engine::Ref<engine::GameObject> currentCarModel_;
};

}  // namespace game
