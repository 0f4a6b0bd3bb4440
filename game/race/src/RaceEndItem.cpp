/*
 * Fills one row of the race results with place, name, formatted total time and reward, shown for
 * example as "+ 500"; a label that is not set is skipped.
 */
#include "race/RaceEndItem.h"

#include "engine/Log.h"
#include "race/LapTimeText.h"

namespace game {

namespace {
void SetText(const engine::Ref<ui::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}
}  // namespace

void RaceEndItem::SetUp(int pos, const std::string& _name, double totalTime, std::int64_t rewardAmount) {
  SetText(position, std::to_string(pos));
  SetText(playername, _name);
  SetText(time, LapTimeText(totalTime));
  SetText(reward, "+ " + std::to_string(rewardAmount));
  engine::Debug::Log("Set up");
}

}  // namespace game
