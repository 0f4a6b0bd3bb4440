#pragma once
#include <memory>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "garage/GarageUIManager.h"
#include "garage/HomeUIController.h"
#include "garage/PlayerVehiclesSO.h"
#include "garage/VehicleColorSO.h"

namespace content {

inline constexpr const char* kPlayerVehiclesAssetPath = "garage/assets/PlayerVehicles.json";
inline constexpr const char* kVehicleColorsAssetPath = "garage/assets/VehicleColors.json";

// The current world's roster ("PlayerVehicles") with each car's templates, read on first
// use. Every call in one world gives the same asset, so templates compare equal.
std::shared_ptr<const game::PlayerVehiclesSO> PlayerVehiclesAsset();
// The current world's colour list ("VehicleColors").
std::shared_ptr<const game::VehicleColorSO> VehicleColorsAsset();

// The scene object carrying the garage manager with both assets; call inside the scene's
// build, before the panels that read it are enabled (its execution order sees to that
// within one build).
engine::Ref<game::PlayerVehicleManager> BuildPlayerVehicleManager(engine::Transform* parent = nullptr);

struct GaragePanel {
  engine::Ref<engine::GameObject> panel;
  engine::Ref<game::GarageUIManager> garage;
};

// The garage panel under the menu's canvas, inactive. The menu shows it and calls
// garage->LoadData() from the control that opens it.
GaragePanel BuildGaragePanel(engine::Transform& canvas);

struct HomeCarView {
  engine::Ref<game::HomeUIController> view;
  engine::Ref<engine::GameObject> stage;  // the holder of the shown model
};

// Adds the home-screen car view to the menu's home panel and makes its stage object (a
// root of the scene, hidden until the view is enabled).
HomeCarView BuildHomeCarView(engine::GameObject& homePanel);

}  // namespace content
