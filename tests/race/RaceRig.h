/*
 * Builds a small race by hand for the tests that derive from it: a track, a HUD, a wallet and a
 * race manager in one test world. SetUp creates the fixed parts, and AddCar then adds cars and
 * runs the frame in which they start. Tests change the cars' counters directly and read the
 * results from the manager, the HUD texts and the finish rows. Derived fixtures must call this
 * SetUp first, since their objects rely on it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "race/LapTimeText.h"
#include "race/RaceCheckpoints.h"
#include "race/RaceEndItem.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/Vehicle.h"
#include "support/TestWorld.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/Waypoint.h"
#include "vehicle/WaypointsContainer.h"

namespace race_test {

// A hand-built race: a square track of `waypointCount` waypoints 100 m apart on the x axis,
// a race manager, a HUD with texts and a row template, and a wallet.
class RaceRig : public ::testing::Test {
 protected:
  static constexpr int kWaypoints = 8;
  static constexpr float kSpacing = 100;
  // Far less than half the spacing, so a car can be inside only one waypoint at a time.
  static constexpr float kRadius = 8;

  void SetUp() override {
    // Covers the whole build, so references and settings are in place before the objects start.
    engine::BuildScope build;
    data = std::make_shared<game::GameData>();
    auto gm = engine::CreateGameObject("GameManager")->AddComponent<game::GameManager>();
    gm->gameData = data;
    wallet = gm;

    container = engine::CreateGameObject("Waypoints")->AddComponent<vehicle::WaypointsContainer>();
    for (int i = 0; i < kWaypoints; ++i) {
      auto go = engine::CreateGameObject("Waypoint" + std::to_string(i), &container->transform());
      go->transform().SetPosition(WaypointPosition(i));
      auto w = go->AddComponent<vehicle::Waypoint>();
      w->radius = kRadius;
      // The list order is the driving order, so the waypoints are added from 0 upwards.
      container->waypoints.push_back(w);
    }

    auto canvas = engine::CreateGameObject("Canvas");
    hud = canvas->AddComponent<game::RaceUI>();
    hud->lapTimer = Label("LapTimer", *canvas);
    hud->lapCount = Label("LapCount", *canvas);
    hud->positionCounter = Label("Position", *canvas);
    // Starts hidden while the pause and controller panels start shown, so a test can see a finish
    // swap them.
    hud->gameFinishPanel = Child("FinishPanel", *canvas, false);
    hud->pausePanel = Child("PausePanel", *canvas, true);
    hud->controllerPanel = Child("ControllerPanel", *canvas, true);
    hud->netIssuePanel = Child("NetIssuePanel", *canvas, false);
    hud->resetButton = Child("ResetButton", *canvas, true);
    // Lies under the finish panel and starts empty; every finisher's row becomes a child of it.
    hud->raceEndDataHolder = Child("Rows", *hud->gameFinishPanel, true);
    // The template builds its own labels under the row root, so each copy has separate texts.
    hud->raceEndDataPrefab = engine::MakeTemplate("Row", [](engine::GameObject& root) {
      auto item = root.AddComponent<game::RaceEndItem>();
      item->position = Label("Position", root);
      item->playername = Label("Name", root);
      item->time = Label("Time", root);
      item->reward = Label("Reward", root);
    });

    manager = engine::CreateGameObject("Spawner")->AddComponent<game::RaceManagement>();
    // Two laps is the target that the tests' "0/2" and "2/2" texts and their `maxLap - 1` refer
    // to.
    manager->maxLap = 2;
    manager->gameData = data;
  }

  // All waypoints lie in a straight line on the x axis: number 3 is at x = 300 and the last,
  // number 7, at x = 700.
  static engine::Vec3 WaypointPosition(int i) { return {kSpacing * static_cast<float>(i), 0, 0}; }

  static engine::Ref<ui::Text> Label(const std::string& name, engine::GameObject& parent) {
    return engine::CreateGameObject(name, &parent.transform())->AddComponent<ui::Text>();
  }
  static engine::Ref<engine::GameObject> Child(const std::string& name, engine::GameObject& parent, bool active) {
    auto go = engine::CreateGameObject(name, &parent.transform());
    go->SetActive(active);
    return go;
  }

  // A car standing far from every waypoint; its collider sits on a child, as on the templates.
  engine::Ref<game::Vehicle> AddCar(bool mine, bool ai = false, engine::Vec3 at = {0, 0, 500}) {
    // Declared outside the inner scope, because the build scope has to close before the frame
    // below can start the car.
    engine::Ref<game::Vehicle> car;
    {
      engine::BuildScope build;
      auto go = engine::CreateGameObject(mine ? "PlayerCar" : "AICar");
      // The default spot is 500 m off the waypoint line, so a new car passes no waypoint by
      // accident.
      go->transform().SetPosition(at);
      go->AddComponent<engine::Rigidbody>();
      go->AddComponent<vehicle::CarController>();
      auto body = engine::CreateGameObject("Body", &go->transform());
      body->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
      car = go->AddComponent<game::Vehicle>();
      // Both flags are set inside the build scope, so they already hold when the car starts.
      car->myCar = mine;
      car->isAI = ai;
    }
    world.Frames(1);  // start: frozen and registered
    return car;
  }

  // Puts the car `passed` waypoints into a lap whose clock started now, heading for `index`.
  static void IntoLap(game::Vehicle& car, int passed, int index) {
    // StartTime is called with the index at 0, and the index the test wants is set only
    // afterwards.
    car.currentWaypointIndex = 0;
    car.StartTime();
    // Added to the counter and not assigned, so whatever StartTime left there is kept.
    car.totalWaypointPassed += passed;
    car.currentWaypointIndex = index;
  }

  // Gives place, name, time and reward in that order; `row` must be below Rows().
  std::vector<std::string> RowTexts(int row) const {
    auto& t = hud->raceEndDataHolder->transform().GetChild(row);
    auto item = t.gameObject().GetComponent<game::RaceEndItem>();
    return {item->position->text, item->playername->text, item->time->text, item->reward->text};
  }
  int Rows() const { return hud->raceEndDataHolder->transform().childCount(); }

  // Declared first, so it is destroyed last and outlives the references below.
  support::TestWorld world;
  std::shared_ptr<game::GameData> data;
  engine::Ref<game::GameManager> wallet;
  engine::Ref<vehicle::WaypointsContainer> container;
  engine::Ref<game::RaceUI> hud;
  engine::Ref<game::RaceManagement> manager;
};

}  // namespace race_test
