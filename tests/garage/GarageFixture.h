/*
 * Builds rosters, colour lists and managers in memory, so that each garage test sets up its own
 * cars, coins and colours in a test world. Start fills the roster, then makes the wallet, then the
 * vehicle manager, which is handed the roster and colour list while its build scope is open. The
 * remaining helpers read outcomes back from the world's log, the stored preferences and a
 * renderer's shared material.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "garage/PlayerVehicleManager.h"
#include "garage/VehicleCustomization.h"
#include "support/TestWorld.h"

namespace garage_test {

// One test car: type and price; the rest keeps the values of a new row.
struct TestCar {
  game::CarType type = game::CarType::Free;
  int price = 4000;
  int colorIndex = 0;
  // False leaves the row's modelObject unset, which gives a test a car with nothing to display.
  bool withModel = true;
};

// A display model (or car) template: a painted body and the paint component.
inline engine::TemplateRef PaintedTemplate(std::string name, int carId, std::shared_ptr<engine::Material> paint) {
  // The lambda holds the paint pointer, not a copy of the material, so bodies built from one
  // template share one Material and a repaint of it shows on all of them.
  return engine::MakeTemplate(std::move(name), [carId, paint](engine::GameObject& root) {
    auto body = root.AddComponent<engine::Renderer>();
    body->sharedMaterial = paint;
    auto custom = root.AddComponent<game::VehicleCustomization>();
    custom->carId = carId;
    custom->carMaterial = body;
  });
}

// Ids equal list positions here, so car 2 is "Car2" with speed 120 + 40 * 2 = 200. The selected id
// is not checked against the list, so a test can pass one that no row has.
inline std::shared_ptr<game::PlayerVehiclesSO> MakeRoster(const std::vector<TestCar>& cars, int selected = 0) {
  auto roster = std::make_shared<game::PlayerVehiclesSO>();
  roster->selectedCarId = selected;
  for (size_t i = 0; i < cars.size(); ++i) {
    const int id = static_cast<int>(i);
    game::VehiclePair row;
    row.vehicleName = "Car" + std::to_string(id);
    row.vehicleId = id;
    row.carType = cars[i].type;
    row.price = cars[i].price;
    row.colorIndex = cars[i].colorIndex;
    row.speed = 120 + 40 * id;
    row.acceleration = 0.5f;
    // One material serves the row's three templates; another row gets its own, so painting one car
    // leaves the others alone.
    auto paint = std::make_shared<engine::Material>(engine::Material{row.vehicleName + "Paint", {}});
    row.SinglePlayerPrefab = PaintedTemplate(row.vehicleName, id, paint);
    row.MultiplayerPrefab = PaintedTemplate(row.vehicleName + "Network", id, paint);
    if (cars[i].withModel) row.modelObject = PaintedTemplate(row.vehicleName + "Model", id, paint);
    roster->availableVehicles.push_back(std::move(row));
  }
  return roster;
}

// Colours differ in their name and first channel, which is what lets a test tell from a painted
// body which index was applied.
inline std::shared_ptr<game::VehicleColorSO> MakeColors(int count) {
  auto colors = std::make_shared<game::VehicleColorSO>();
  for (int i = 0; i < count; ++i)
    colors->colors.push_back({"Colour" + std::to_string(i), {0.1f * static_cast<float>(i), 0.5f, 1, 1}});
  return colors;
}

// A world with a wallet and a garage manager over a test roster.
class GarageTest : public ::testing::Test {
 protected:
  void MakeWallet(std::int64_t coins) {
    engine::BuildScope build;
    auto gm = engine::CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    gm->gameData = std::make_shared<game::GameData>();
    gm->gameData->DefaultCoin = coins;
  }

  engine::Ref<game::PlayerVehicleManager> MakeManager() {
    engine::BuildScope build;
    auto m = engine::CreateGameObject("PlayerVehicleManager")->AddComponent<game::PlayerVehicleManager>();
    m->playerVehiclesSO = roster;
    m->vehicleColorSO = colors;
    return m;
  }

  // The roster has to be assigned before MakeManager, which passes on whatever pointer it finds. A
  // test that wants another colour list replaces colors before this call.
  void Start(const std::vector<TestCar>& cars, int selected = 0, std::int64_t coins = 10000) {
    roster = MakeRoster(cars, selected);
    MakeWallet(coins);
    manager = MakeManager();
  }

  int Count(const std::string& text) { return world->log().Count(text); }
  int CountStarting(const std::string& prefix) {
    int n = 0;
    for (const auto& e : world->log().entries()) n += e.text.starts_with(prefix) ? 1 : 0;
    return n;
  }
  int Saves() { return CountStarting("Vehicle Data Saved!:"); }
  std::string Stored() const { return engine::PlayerPrefs::GetString("CurrentVehicleData"); }
  static engine::Color ColorOf(const engine::GameObject& go) {
    return go.GetComponent<engine::Renderer>()->sharedMaterial->color;
  }

  // Declared first and therefore destroyed last, after the roster, the colours and the manager
  // reference.
  support::TestWorld world;
  std::shared_ptr<game::PlayerVehiclesSO> roster;
  std::shared_ptr<game::VehicleColorSO> colors = MakeColors(8);
  engine::Ref<game::PlayerVehicleManager> manager;
};

}  // namespace garage_test
