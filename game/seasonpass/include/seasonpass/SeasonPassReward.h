/*
 * Describes one reward as plain data: what it is, when its popup shows and whether it has been
 * claimed; SeasonPassData keeps lists of these for the free and premium tracks.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/Template.h"
#include "ui/Sprite.h"

namespace game::SeasonPassModule {

// One reward tier of a season's track.
struct SeasonPassReward {
  enum class RewardType : std::int32_t { Currency = 0, Item = 1, PowerUp = 2, Skin = 3, Custom = 4 };
  enum class PopupType : std::int32_t {
    OnGameStart = 0,
    OnHomeViewEnter = 1,
    OnBigWin = 2,
    OnLowCurrency = 3,
    Custom = 4
  };

  std::int32_t Tier = 0;
  ui::SpriteRef RewardIcon;
  std::string RewardName;
  // Set by SeasonPassRewardManager::ClaimReward, which refuses a reward whose flag is already
  // true.
  bool IsClaimed = false;
  RewardType Type = RewardType::Currency;
  PopupType PopupDisplayTiming = PopupType::OnGameStart;
  engine::TemplateRef PopupPrefab;  // its root carries a SeasonPassPopupView

  SeasonPassReward() = default;
  SeasonPassReward(std::int32_t tier, ui::SpriteRef rewardIcon, std::string rewardName, RewardType type,
                   PopupType popupDisplayTiming, engine::TemplateRef popupPrefab);
};

}  // namespace game::SeasonPassModule
