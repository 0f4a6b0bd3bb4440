#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "seasonpass/SeasonPassData.h"
#include "seasonpass/SeasonPassManager.h"
#include "seasonpass/SeasonPassRewardManager.h"
#include "seasonpass/SeasonPassScheduler.h"

namespace content {

inline constexpr const char* kSeasonsAssetPath = "seasonpass/assets/Seasons.json";

using SeasonList = std::vector<std::shared_ptr<game::SeasonPassModule::SeasonPassData>>;

// Season definitions from an asset's JSON: an array of seasons in priority order, fields
// named as the record's members, dates as "YYYY-MM-DDTHH:MM:SS", enumerations as integers,
// "RewardIcon" a sprite name and "PopupPrefab" "RewardPopup" or null. A malformed season is
// logged and left out; the others load.
SeasonList ReadSeasons(const engine::Json& asset);

// The current world's season definitions, read once: every manager of one run shares them,
// so a claim holds for the rest of the run.
const SeasonList& SeasonsAsset();

// The popup view template that rewards name as "RewardPopup".
engine::TemplateRef RewardPopupTemplate();

struct SeasonPassObjects {
  engine::Ref<game::SeasonPassModule::SeasonPassManager> manager;
  engine::Ref<game::SeasonPassModule::SeasonPassRewardManager> rewardManager;
  engine::Ref<game::SeasonPassModule::SeasonPassScheduler> scheduler;
};

// Places the season-pass manager (with the reward manager on the same object, under
// `parent`) and the process-wide scheduler (always a root, kept across loads) into the
// scene being built. Call inside the scene's build, e.g. from the main-menu scene.
SeasonPassObjects BuildSeasonPass(engine::Transform* parent = nullptr);

}  // namespace content
