#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "ui/Text.h"

namespace game {

// The race HUD of both modes: lap clock, lap count, position, result rows, the reset
// button and the end and network-issue panels. Fields are set by the scene builder.
class RaceUI : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  static inline engine::WorldStatic<engine::Ref<RaceUI>> instance;

  engine::Ref<ui::Text> lapTimer;
  engine::Ref<ui::Text> lapCount;
  engine::Ref<ui::Text> positionCounter;
  engine::Ref<engine::GameObject> netIssuePanel;
  engine::Ref<engine::GameObject> gameFinishPanel;
  engine::Ref<engine::GameObject> resetButton;
  engine::Ref<engine::GameObject> controllerPanel;
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> raceEndDataHolder;
  engine::TemplateRef raceEndDataPrefab;  // root carries a RaceEndItem

  void VisualizeData(double currentLapBeginTime, int maxLap, int lap, int maxCars, int position);
  void AddRaceEndData(int position, const std::string& playerName, double time, std::int64_t rewardAmount);
  void ShowEndPanel();
  void ShowDisconnectionIssue();
  void ShowReset();
  // Leaves the race for build index 0 (closing the session first in online play).
  void Return();

 protected:
  void Awake() override;

 private:
  // A "a/b" count label, rebuilt only when a number changes (the HUD refreshes every frame).
  struct CountText {
    int a = -1, b = -1;
    std::string text;
  };
  static void SetCount(const engine::Ref<ui::Text>& label, CountText& shown, int a, int b);
  CountText lapShown_, positionShown_;
};

}  // namespace game
