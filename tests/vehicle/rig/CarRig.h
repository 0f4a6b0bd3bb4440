#pragma once
#include <string>

#include "engine/Physics.h"
#include "engine/World.h"
#include "vehicle/AIDriver.h"
#include "vehicle/CarController.h"

namespace vehicle_rig {

// A car as the car templates lay it out: body and controller on the root, the collider on
// a child object.
struct Car {
  engine::Ref<engine::GameObject> object;
  engine::Ref<vehicle::CarController> controller;
  engine::Ref<engine::Rigidbody> body;

  engine::Vec3 position() const { return object->transform().position(); }
  engine::Vec3 forward() const { return object->transform().forward(); }
};

inline Car MakeCar(engine::Vec3 position, engine::Quat rotation = {}, const std::string& name = "Car") {
  engine::BuildScope build;
  auto go = engine::CreateGameObject(name);
  go->transform().SetPositionAndRotation(position, rotation);
  auto body = go->AddComponent<engine::Rigidbody>();
  body->SetMass(1200);
  auto controller = go->AddComponent<vehicle::CarController>();
  auto shell = engine::CreateGameObject("Collider", &go->transform());
  shell->AddComponent<engine::BoxCollider>()->size = {1.9f, 1.4f, 4.4f};
  return {go, controller, body};
}

// Hands the car to the AI as the race set-up does: at run time.
inline engine::Ref<vehicle::AIDriver> MakeAI(Car& car) {
  car.controller->isAIControlled = true;
  return car.object->AddComponent<vehicle::AIDriver>();
}

}  // namespace vehicle_rig
