/*
 * Declares a row of four text labels and one call that takes a finisher's place, name, time and
 * reward.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Text.h"

namespace game {

// One result row on the end panel.
class RaceEndItem : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  engine::Ref<ui::Text> position;
  engine::Ref<ui::Text> playername;
  engine::Ref<ui::Text> time;
  engine::Ref<ui::Text> reward;

  // The reward is 64-bit, as RaceManagement::RewardForPlace returns it.
  void SetUp(int pos, const std::string& _name, double totalTime, std::int64_t rewardAmount);
};

}  // namespace game
