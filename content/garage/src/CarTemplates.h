#pragma once
#include "engine/Template.h"
#include "garage/VehiclePair.h"

namespace content {

struct CarTemplates {
  engine::TemplateRef singlePlayer;
  engine::TemplateRef multiplayer;  // the networked car of online races
  engine::TemplateRef model;
};

// The three templates of one roster row, sharing one body material (the car's paint).
CarTemplates MakeCarTemplates(const game::VehiclePair& row);

}  // namespace content
