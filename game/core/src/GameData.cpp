/*
 * Turns the game enums into text, reads a difficulty back from text, and supplies the shared
 * GameData record. One table per enum holds the names, and the difficulty table serves both
 * directions. GameDataAsset reads the asset when its slot is empty, checks it and keeps the
 * result, so later calls return the same mutable object and see each other's changes.
 */
#include "core/GameData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {
namespace {

template <class E, size_t N>
using Names = std::array<std::pair<E, const char*>, N>;

// Searches the table in order. A value without a row comes back as its number, so a Difficulty of
// 7 gives "7".
template <class E, size_t N>
std::string NameOr(E v, const Names<E, N>& names) {
  for (const auto& [value, name] : names)
    if (value == v) return name;
  return std::to_string(static_cast<std::int32_t>(v));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The parameters are unsigned char because std::tolower is undefined for negative values other
  // than EOF. Ranges of different length are unequal, so "eas" does not match "Easy".
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

constexpr Names<GameType, 2> kGameTypeNames{
    {{GameType::SinglePlayer, "SinglePlayer"}, {GameType::Multiplayer, "Multiplayer"}}};
constexpr Names<Difficulty, 3> kDifficultyNames{
    {{Difficulty::Easy, "Easy"}, {Difficulty::Medium, "Medium"}, {Difficulty::Hard, "Hard"}}};
constexpr Names<RaceType, 1> kRaceTypeNames{{{RaceType::Race, "Race"}}};
constexpr Names<RcaeRewardTypes, 3> kRewardNames{{{RcaeRewardTypes::Champion, "Champion"},
                                                  {RcaeRewardTypes::RunnerUp, "RunnerUp"},
                                                  {RcaeRewardTypes::Third, "Third"}}};
constexpr Names<MapSceneIndex, 4> kMapNames{{{MapSceneIndex::CityMap, "CityMap"},
                                             {MapSceneIndex::ForestMap, "ForestMap"},
                                             {MapSceneIndex::SnowMap, "SnowMap"},
                                             {MapSceneIndex::DesertMap, "DesertMap"}}};

}  // namespace

std::string Str(GameType v) { return NameOr(v, kGameTypeNames); }
std::string Str(Difficulty v) { return NameOr(v, kDifficultyNames); }
std::string Str(RaceType v) { return NameOr(v, kRaceTypeNames); }
std::string Str(RcaeRewardTypes v) { return NameOr(v, kRewardNames); }
std::string Str(MapSceneIndex v) { return NameOr(v, kMapNames); }

// Case is ignored but nothing is trimmed: "hARD" gives Hard, while " hard" and "2" give nullopt.
std::optional<Difficulty> ParseDifficulty(std::string_view name) {
  for (const auto& [value, text] : kDifficultyNames)
    if (EqualsIgnoreCase(name, text)) return value;
  return std::nullopt;
}

namespace {
// The authored record must be one the game can run with.
void CheckAuthored(const GameData& d) {
  // Throws at the first failed check; GameDataAsset catches it and puts the message in its error
  // line.
  const auto require = [](bool ok, const char* member, const char* what) {
    if (!ok) throw std::runtime_error(std::string("member \"") + member + "\" " + what);
  };
  const std::pair<const char*, std::int64_t> rewards[] = {{"spChampion", d.spChampion}, {"spRunnerup", d.spRunnerup},
                                                          {"spThird", d.spThird},       {"mpChampion", d.mpChampion},
                                                          {"mpRunnerup", d.mpRunnerup}, {"mpThird", d.mpThird}};
  // Zero is allowed. GameManager adds these amounts to the balance, so a negative one would take
  // coins from a player for finishing.
  for (const auto& [member, value] : rewards) require(value >= 0, member, "is negative");
  require(d.gameType == GameType::SinglePlayer || d.gameType == GameType::Multiplayer, "gameType", "has no such value");
  require(d.difficulty >= Difficulty::Easy && d.difficulty <= Difficulty::Hard, "difficulty", "has no such value");
  require(d.raceType == RaceType::Race, "raceType", "has no such value");
}
}  // namespace

std::shared_ptr<GameData> GameDataAsset() {
  static const engine::WorldStatic<std::shared_ptr<GameData>> asset;
  auto& slot = asset.Get();
  // The slot is filled after a failure too, so a broken asset is reported once and then the
  // defaults are served without another read.
  if (!slot) {
    auto data = std::make_shared<GameData>();
    try {
      engine::ReadFields(engine::LoadJsonAsset(kGameDataAssetPath), *data);
      CheckAuthored(*data);
    } catch (const std::exception& e) {
      *data = GameData{};  // a half-read asset would mix authored values and defaults
      engine::Debug::LogError("GameData asset " + std::string(kGameDataAssetPath) +
                              " could not be read, using the defaults: " + e.what());
    }
    slot = std::move(data);
  }
  return slot;
}

}  // namespace game
