#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace game {

enum class GameType : std::int32_t { SinglePlayer = 0, Multiplayer = 1 };
enum class Difficulty : std::int32_t { Easy = 0, Medium = 1, Hard = 2 };
enum class RaceType : std::int32_t { Race = 0 };
enum class RcaeRewardTypes : std::int32_t { Champion = 0, RunnerUp = 1, Third = 2 };
// Build indices of the map scenes; 0 and 4 are not maps.
enum class MapSceneIndex : std::int32_t { CityMap = 1, ForestMap = 3, SnowMap = 2, DesertMap = 5 };

// Log text of a value: its name, or its number when it has none. Found by engine::Format.
std::string Str(GameType v);
std::string Str(Difficulty v);
std::string Str(RaceType v);
std::string Str(RcaeRewardTypes v);
std::string Str(MapSceneIndex v);

// "Easy", "Medium", "Hard" in any letter case.
std::optional<Difficulty> ParseDifficulty(std::string_view name);

// The player's progress, the part of GameData that outlives a run: stored under
// "PlayerProgress". `v(key, member)` in stored order.
template <class Record, class V>
void ProgressFields(Record& d, V& v) {
  v("DefaultCoin", d.DefaultCoin), v("championInRaceCount", d.championInRaceCount),
      v("runnerupInRaceCount", d.runnerupInRaceCount), v("thirdInRaceCount", d.thirdInRaceCount),
      v("totalCoinWon", d.totalCoinWon);
}

// The shared game-state record. One instance per world (GameDataAsset) is held by reference
// by every component that needs it. Authored values; members missing from the asset keep
// the defaults below.
struct GameData {
  // Singleplayer Race Reward
  std::int64_t spChampion = 500;
  std::int64_t spRunnerup = 300;
  std::int64_t spThird = 100;
  // Multiplayer Race Reward
  std::int64_t mpChampion = 1500;
  std::int64_t mpRunnerup = 1000;
  std::int64_t mpThird = 500;
  GameType gameType = GameType::SinglePlayer;
  bool includeAI = false;
  // Player Information
  std::string PlayerUserId;
  std::string PlayerName;
  std::int64_t DefaultCoin = 0;
  // Player Career
  std::int32_t championInRaceCount = 0;
  std::int32_t runnerupInRaceCount = 0;
  std::int32_t thirdInRaceCount = 0;
  std::int64_t totalCoinWon = 0;
  // Level parameters
  std::int32_t sceneIndex = 0;
  std::int32_t playerCount = 0;
  std::int32_t laps = 0;
  Difficulty difficulty = Difficulty::Easy;
  std::int32_t playerPos = 0;
  RaceType raceType = RaceType::Race;

  template <class V>
  void io(V& v) {
    v("spChampion", spChampion), v("spRunnerup", spRunnerup), v("spThird", spThird);
    v("mpChampion", mpChampion), v("mpRunnerup", mpRunnerup), v("mpThird", mpThird);
    v("gameType", gameType), v("includeAI", includeAI);
    v("PlayerUserId", PlayerUserId), v("PlayerName", PlayerName);
    ProgressFields(*this, v);
    v("sceneIndex", sceneIndex), v("playerCount", playerCount), v("laps", laps);
    v("difficulty", difficulty), v("playerPos", playerPos), v("raceType", raceType);
  }
};

// The asset path under content/.
inline constexpr std::string_view kGameDataAssetPath = "core/assets/GameData.json";

// The world's one GameData, read from the asset on first use. An unreadable asset is logged
// and gives the defaults.
std::shared_ptr<GameData> GameDataAsset();

}  // namespace game
