/*
 * Builds an unclaimed reward from its parts; the by-value icon, name and prefab arguments are
 * moved into place, which spares a second copy of each.
 */
#include "seasonpass/SeasonPassReward.h"

#include <utility>

namespace game::SeasonPassModule {

SeasonPassReward::SeasonPassReward(std::int32_t tier, ui::SpriteRef rewardIcon, std::string rewardName, RewardType type,
                                   PopupType popupDisplayTiming, engine::TemplateRef popupPrefab)
    : Tier(tier),
      RewardIcon(std::move(rewardIcon)),
      RewardName(std::move(rewardName)),
      IsClaimed(false),
      Type(type),
      PopupDisplayTiming(popupDisplayTiming),
      PopupPrefab(std::move(popupPrefab)) {}

}  // namespace game::SeasonPassModule
