#include "CarTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "garage/VehicleCustomization.h"
#include "multiplayer/MultiVehicle.h"
#include "multiplayer/VehicleNetwork.h"
#include "net/NetworkObject.h"
#include "net/NetworkTransform.h"
#include "race/Vehicle.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarController.h"

namespace content {

namespace {

// Gear tops as shares of the car's top speed.
constexpr std::array<float, 5> kGearShares{0.27f, 0.45f, 0.64f, 0.82f, 1.0f};

struct CarTuning {
  int carId;
  float topSpeed;
  float acceleration;
  float control;
  std::shared_ptr<engine::Material> paint;
};

engine::Ref<engine::Renderer> AddBody(engine::GameObject& root, const CarTuning& t) {
  auto body = engine::CreateGameObject("Body", &root.transform());
  auto renderer = body->AddComponent<engine::Renderer>();
  renderer->sharedMaterial = t.paint;
  return renderer;
}

void AddPaint(engine::GameObject& root, const CarTuning& t) {
  auto paint = root.AddComponent<game::VehicleCustomization>();
  paint->carId = t.carId;
  paint->carMaterial = AddBody(root, t);
}

void BuildCar(engine::GameObject& root, const CarTuning& t) {
  root.AddComponent<engine::Rigidbody>()->SetMass(1200);
  // The race counts a car by the one collider on a direct child of the car object.
  auto hull = engine::CreateGameObject("Collider", &root.transform());
  hull->AddComponent<engine::BoxCollider>()->size = {1.9f, 1.4f, 4.2f};
  auto car = root.AddComponent<vehicle::CarController>();
  car->canControl = false;  // the race hands control over shortly after "Begin"
  car->gears.clear();
  for (float share : kGearShares) car->gears.push_back({t.topSpeed * share});
  car->acceleration = 5.0f + 7.0f * t.acceleration;
  car->grip = 12.0f + 8.0f * t.control;
  auto engineSound = root.AddComponent<engine::AudioSource>();
  engineSound->clip = "engine";
  engineSound->loop = true;
  root.AddComponent<vehicle::CarAudio>()->engineSound = engineSound;
  AddPaint(root, t);
}

engine::Ref<engine::GameObject> Mark(engine::GameObject& root, const std::string& name, engine::Color color,
                                     engine::Vec3 at = {}) {
  auto go = engine::CreateGameObject(name, &root.transform());
  go->transform().SetLocalPosition(at);
  go->AddComponent<engine::Renderer>()->sharedMaterial =
      std::make_shared<engine::Material>(engine::Material{name, color});
  return go;
}

// The race progress with what the race shows of the car: the speed effect and its two
// minimap icons (the race shows the one that fits and hides the other).
void AddRaceProgress(engine::GameObject& root) {
  auto progress = root.AddComponent<game::Vehicle>();
  progress->speedEffect = Mark(root, "SpeedEffect", {1, 1, 1, 0.6f});
  progress->red = Mark(root, "MinimapIconAI", {0.9f, 0.15f, 0.1f, 1});
  progress->green = Mark(root, "MinimapIconPlayer", {0.15f, 0.85f, 0.2f, 1});
}

// The online car: its network object first, so that the car itself is what the session
// spawns, then lap tracking ahead of the network component (its spawn step names the car
// before the network component registers it), and the pose for the other peers.
void BuildNetworkedCar(engine::GameObject& root, const CarTuning& t) {
  auto object = root.AddComponent<net::NetworkObject>();
  object->allowStateAuthorityOverride = false;
  object->destroyWhenStateAuthorityLeaves = false;  // the master takes the car over, then removes or keeps it
  BuildCar(root, t);
  auto progress = root.AddComponent<game::MultiVehicle>();
  progress->speedEffect = Mark(root, "SpeedEffect", {1, 1, 1, 0.6f}, {0, 0, -2.5f});
  progress->speedEffect->SetActive(false);
  auto network = root.AddComponent<game::VehicleNetwork>();
  network->localIcon = Mark(root, "LocalIcon", {0.15f, 0.85f, 0.2f, 1}, {0, 20, 0});
  network->remoteIcon = Mark(root, "RemoteIcon", {0.9f, 0.15f, 0.1f, 1}, {0, 20, 0});
  root.AddComponent<net::NetworkTransform>();
}

}  // namespace

CarTemplates MakeCarTemplates(const game::VehiclePair& row) {
  const CarTuning t{row.vehicleId, static_cast<float>(row.speed), row.acceleration, row.control,
                    std::make_shared<engine::Material>(engine::Material{row.vehicleName + " Paint", {}})};
  return {
      engine::MakeTemplate(row.vehicleName,
                           [t](engine::GameObject& root) {
                             BuildCar(root, t);
                             AddRaceProgress(root);
                           }),
      engine::MakeTemplate(row.vehicleName + " Network", [t](engine::GameObject& root) { BuildNetworkedCar(root, t); }),
      engine::MakeTemplate(row.vehicleName + " Model", [t](engine::GameObject& root) { AddPaint(root, t); }),
  };
}

}  // namespace content
