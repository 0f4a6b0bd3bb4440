#pragma once
#include <cstdint>
#include <string>

#include "engine/Template.h"

namespace game {

// Ownership of a roster car. Only Free counts as owned; both locked types buy alike.
enum class CarType : std::int32_t { Free = 0, Buy = 1, Purchase = 2 };

// One roster row, authored content.
struct VehiclePair {
  std::string vehicleName;
  std::int32_t vehicleId = 0;
  engine::TemplateRef SinglePlayerPrefab;
  engine::TemplateRef MultiplayerPrefab;
  engine::TemplateRef modelObject;
  std::int32_t colorIndex = 0;
  std::int32_t speed = 240;
  float acceleration = 1;
  float control = 1;
  float fuel = 1;
  float integrity = 1;
  CarType carType = CarType::Free;
  std::int32_t price = 4000;
};

}  // namespace game
