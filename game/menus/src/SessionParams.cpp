/*
 * Checks session settings and forces them into the allowed ranges.
 */
#include "menus/SessionParams.h"

#include <algorithm>
#include <array>

#include "core/GameData.h"
#include "net/NetworkBool.h"

namespace game {

namespace {
constexpr std::array kMaps = {MapSceneIndex::CityMap, MapSceneIndex::SnowMap, MapSceneIndex::ForestMap,
                              MapSceneIndex::DesertMap};

}  // namespace

bool IsSessionMap(std::int32_t sceneIndex) {
  return std::any_of(kMaps.begin(), kMaps.end(),
                     [&](MapSceneIndex m) { return static_cast<std::int32_t>(m) == sceneIndex; });
}

SessionParams Clamped(SessionParams p, int startSlots) {
  // The outer max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. With fewer start slots than kMinSessionPlayers, both bounds equal that minimum and
  // maxPlayer becomes it.
  const int most = std::max(kMinSessionPlayers, std::min(kMaxSessionPlayers, startSlots));
  p.maxPlayer = std::clamp(p.maxPlayer, kMinSessionPlayers, most);
  p.laps = std::clamp(p.laps, kMinSessionLaps, kMaxSessionLaps);
  // A scene outside kMaps is replaced by the first entry, CityMap.
  if (!IsSessionMap(p.sceneIndex)) p.sceneIndex = static_cast<std::int32_t>(kMaps.front());
  return p;
}

}  // namespace game
