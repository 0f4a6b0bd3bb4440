#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "garage/CurrentVehicleData.h"
#include "garage/PlayerVehiclesSO.h"
#include "garage/VehicleColorSO.h"

namespace game {

// Owns the saved garage record of the scene it lives in; buys, selects and paints cars.
// `Instance` outlives the object, so race scenes keep reading the record through it.
class PlayerVehicleManager : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  static inline engine::WorldStatic<engine::Ref<PlayerVehicleManager>> Instance;

  std::shared_ptr<const PlayerVehiclesSO> playerVehiclesSO;  // editor-set
  std::shared_ptr<const VehicleColorSO> vehicleColorSO;      // editor-set
  std::optional<CurrentVehicleData> currentVehicleData;

  // The record's own entry; nullptr when no entry has the id.
  VehiclePairData* GetVehiclePairById(int carId);
  VehiclePairData* GetCurrentVehiclePair();
  engine::TemplateRef GetCurrentVehicleModel();

  void BuyCar(int carId, std::int64_t price);
  void SelectCar(int carId);
  void CustomizeVehicle(int carId, int colorIndex);

  const std::vector<VehicleColor>& GetVehicleColors() const;
  bool HasColor(int colorIndex) const;
  // White, with an error line, for a position outside the list.
  engine::Color GetVehicleColorByColorId(int colorIndex) const;

  // Holds its record before any paint component or view of its scene is enabled.
  int ExecutionOrder() const override { return -90; }

 protected:
  void Awake() override;

 private:
  bool IsCarOwned(int carId);
  void SaveRecord();
};

}  // namespace game
