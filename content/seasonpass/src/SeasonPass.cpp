/*
 * Turns season JSON into records and creates the season-pass objects that use them. Parsing
 * descends from season to reward list to reward to field, and an error text travels back up the
 * same way until ReadSeasons logs it and drops that season. The field readers write their output
 * only on success, so a default survives a missing member. The parsed list and the popup template
 * are cached per world, and BuildSeasonPass gives the list to the manager.
 */
#include "content/seasonpass/SeasonPass.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "seasonpass/SeasonPassPopupView.h"
#include "ui/Sprite.h"

namespace content {
namespace {

namespace sp = game::SeasonPassModule;
using Json = engine::Json;

constexpr const char* kRewardPopupName = "RewardPopup";
// Bounds on what a damaged asset can make the season pass hold.
constexpr size_t kMaxSeasons = 64;
// Applies to each list separately, so one season can hold 256 free and 256 premium rewards.
constexpr size_t kMaxRewards = 256;

// Each reader returns an error text, empty on success; a missing member keeps the default.
std::string ReadText(const Json& j, const char* key, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_string()) return std::string(key) + " is not a text";
  out = it->get<std::string>();
  return {};
}

std::string ReadInt(const Json& j, const char* key, std::int32_t& out) {
  const auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_number_integer()) return std::string(key) + " is not an integer";
  // An unsigned value beyond the signed 64-bit range would wrap when read as int64:
  // 18446744073709551615 would become -1 and pass the range check. Such values are replaced by
  // INT32_MAX + 1, which the check rejects.
  const bool tooLarge = it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX);
  const auto value = tooLarge ? std::int64_t{INT32_MAX} + 1 : it->get<std::int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) return std::string(key) + " is out of range";
  out = static_cast<std::int32_t>(value);
  return {};
}

std::string ReadBool(const Json& j, const char* key, bool& out) {
  const auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_boolean()) return std::string(key) + " is not a bool";
  out = it->get<bool>();
  return {};
}

// The highest valid value, last, is itself allowed, and values are taken to run from 0 without
// gaps. The current value of out is the starting point, so a missing member writes the default
// back.
template <class E>
std::string ReadEnum(const Json& j, const char* key, E& out, std::int32_t last) {
  auto value = static_cast<std::int32_t>(out);
  if (auto error = ReadInt(j, key, value); !error.empty()) return error;
  if (value < 0 || value > last) return std::string(key) + " has no value " + std::to_string(value);
  out = static_cast<E>(value);
  return {};
}

// Unlike the other readers, this one treats a missing member as an error, so a season needs both
// of its dates.
std::string ReadDate(const Json& j, const char* key, sp::DateTime& out) {
  const auto it = j.find(key);
  if (it == j.end()) return std::string(key) + " is missing";
  const auto parsed = it->is_string() ? sp::ParseDateTime(it->get<std::string>()) : std::nullopt;
  if (!parsed) return std::string(key) + " is not a date-time YYYY-MM-DDTHH:MM:SS";
  out = *parsed;
  return {};
}

std::string ReadPopup(const Json& j, engine::TemplateRef& out) {
  const auto it = j.find("PopupPrefab");
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string() || it->get<std::string>() != kRewardPopupName) return "PopupPrefab names no popup view";
  out = RewardPopupTemplate();
  return {};
}

std::string ReadReward(const Json& j, sp::SeasonPassReward& out) {
  if (!j.is_object()) return "a reward is not an object";
  std::string icon;
  // The braced list is evaluated in full, left to right, before the loop starts: every reader
  // runs, and the first error in that order is the one returned.
  for (auto error : {ReadInt(j, "Tier", out.Tier), ReadText(j, "RewardIcon", icon),
                     ReadText(j, "RewardName", out.RewardName), ReadBool(j, "IsClaimed", out.IsClaimed),
                     ReadEnum(j, "Type", out.Type, static_cast<std::int32_t>(sp::SeasonPassReward::RewardType::Custom)),
                     ReadEnum(j, "PopupDisplayTiming", out.PopupDisplayTiming,
                              static_cast<std::int32_t>(sp::SeasonPassReward::PopupType::Custom)),
                     ReadPopup(j, out.PopupPrefab)})
    if (!error.empty()) return error;
  // The sprite is made only after all members have passed, and an empty icon name keeps the
  // default icon.
  if (!icon.empty()) out.RewardIcon = ui::MakeSprite(icon);
  return {};
}

// One bad reward rejects the list and with it the season. Rewards read before it stay in out,
// which does no harm because ReadSeasons discards the whole record.
std::string ReadRewards(const Json& j, const char* key, std::vector<sp::SeasonPassReward>& out) {
  const auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_array()) return std::string(key) + " is not a list";
  if (it->size() > kMaxRewards) return std::string(key) + " has more than " + std::to_string(kMaxRewards) + " rewards";
  for (const auto& entry : *it) {
    sp::SeasonPassReward reward;
    if (auto error = ReadReward(entry, reward); !error.empty()) return std::string(key) + ": " + error;
    out.push_back(std::move(reward));
  }
  return {};
}

std::string ReadSeason(const Json& j, sp::SeasonPassData& out) {
  if (!j.is_object()) return "not an object";
  out.SeasonName = sp::SeasonPassData::kDefaultAssetName;
  for (auto error : {ReadText(j, "SeasonName", out.SeasonName), ReadDate(j, "StartDate", out.StartDate),
                     ReadDate(j, "EndDate", out.EndDate), ReadRewards(j, "FreeRewards", out.FreeRewards),
                     ReadRewards(j, "PremiumRewards", out.PremiumRewards)})
    if (!error.empty()) return error;
  return {};
}

// An empty optional means the asset has not been read yet; an empty list inside it means it was
// read and gave no seasons.
const engine::WorldStatic<std::optional<SeasonList>> kSeasons;
const engine::WorldStatic<engine::TemplateRef> kPopup;

}  // namespace

SeasonList ReadSeasons(const Json& asset) {
  SeasonList seasons;
  if (!asset.is_array()) {
    engine::Debug::LogError(std::string("Season definitions ") + kSeasonsAssetPath + ": not a list of seasons");
    return seasons;
  }
  for (size_t i = 0; i < asset.size(); ++i) {
    // The limit counts entries of the asset, malformed ones included: with 70 entries, indices 0
    // to 63 are read and the last 6 are skipped.
    if (i == kMaxSeasons) {
      engine::Debug::LogError(engine::Format("Season definitions {0}: seasons after the first {1} left out",
                                             kSeasonsAssetPath, kMaxSeasons));
      break;
    }
    auto season = std::make_shared<sp::SeasonPassData>();
    if (auto error = ReadSeason(asset[i], *season); !error.empty()) {
      engine::Debug::LogError(
          engine::Format("Season definition {0} of {1} left out: {2}", i, kSeasonsAssetPath, error));
      continue;
    }
    seasons.push_back(std::move(season));
  }
  return seasons;
}

const SeasonList& SeasonsAsset() {
  auto& cached = kSeasons.Get();
  if (cached) return *cached;
  // A missing or malformed asset costs the season pass, never the menu that carries it.
  try {
    cached = ReadSeasons(engine::LoadJsonAsset(kSeasonsAssetPath));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Season pass left out: ") + e.what());
    // Caching an empty list marks the read as done, so a broken asset is tried and logged once per
    // world, not on each call.
    cached = SeasonList{};
  }
  return *cached;
}

engine::TemplateRef RewardPopupTemplate() {
  auto& popup = kPopup.Get();
  if (!popup)
    popup = engine::MakeTemplate(kRewardPopupName,
                                 [](engine::GameObject& root) { root.AddComponent<sp::SeasonPassPopupView>(); });
  return popup;
}

SeasonPassObjects BuildSeasonPass(engine::Transform* parent) {
  SeasonPassObjects objects;
  auto holder = engine::CreateGameObject("SeasonPassManager", parent);
  objects.manager = holder->AddComponent<sp::SeasonPassManager>();
  objects.manager->seasons = SeasonsAsset();
  objects.rewardManager = holder->AddComponent<sp::SeasonPassRewardManager>();
  objects.scheduler = engine::CreateGameObject("SeasonPassScheduler")->AddComponent<sp::SeasonPassScheduler>();
  return objects;
}

}  // namespace content
