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
  const int most = std::max(kMinSessionPlayers, std::min(kMaxSessionPlayers, startSlots));
  p.maxPlayer = std::clamp(p.maxPlayer, kMinSessionPlayers, most);
  p.laps = std::clamp(p.laps, kMinSessionLaps, kMaxSessionLaps);
  if (!IsSessionMap(p.sceneIndex)) p.sceneIndex = static_cast<std::int32_t>(kMaps.front());
  return p;
}

void to_json(engine::Json& j, const SessionParams& p) {
  j = engine::Json::object();
  j["sceneIndex"] = p.sceneIndex;
  j["maxPlayer"] = p.maxPlayer;
  j["laps"] = p.laps;
  j["hasAi"] = net::NetworkBool(p.hasAi);
}

void from_json(const engine::Json& j, SessionParams& p) {
  engine::JsonField(j, "sceneIndex", p.sceneIndex);
  engine::JsonField(j, "maxPlayer", p.maxPlayer);
  engine::JsonField(j, "laps", p.laps);
  if (!j.is_object()) return;
  const auto ai = j.find("hasAi");
  if (ai == j.end()) return;
  // Hosts of earlier builds wrote a plain bool.
  if (ai->is_boolean()) {
    p.hasAi = ai->get<bool>();
    return;
  }
  net::NetworkBool flag;
  from_json(*ai, flag);
  p.hasAi = flag;
}

}  // namespace game
