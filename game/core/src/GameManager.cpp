/*
 * Keeps one game manager alive across scenes and looks after the player's coins, whose balance
 * lives in gameData->DefaultCoin. Awake lays the stored progress over the authored values. AddCoin
 * and SubtractCoin end in SetBalance, which stores the progress and then announces the new
 * balance; OnRaceEnded pays its rewards through AddCoin. ProgressFields lists the stored members
 * for both reading and writing, so the two directions stay in step.
 */
#include "core/GameManager.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace game {
namespace {

// Saturates instead of overflowing (undefined behaviour on int64).
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // An addition can overflow only when both operands have the same sign, so the sign of b tells
  // which limit was passed: max + 1 stays at max.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t diff = 0;
  if (!__builtin_sub_overflow(a, b, &diff)) return diff;
  // The test is reversed from the addition because subtracting a negative number moves upward: max
  // - (-1) stays at max, min - 1 stays at min.
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

void GameManager::Awake() {
  // A second manager, such as one in a scene that is loaded again, destroys its own object and
  // returns before it can replace Instance or reload the progress.
  if (Instance && Instance.Get().get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance.Set(engine::RefTo(*this));
  engine::DontDestroyOnLoad(gameObject());
  LoadProgress();
}

bool GameManager::HasData() const {
  if (gameData) return true;
  engine::Debug::LogError("GameManager has no gameData");
  return false;
}

std::int64_t GameManager::PlayerCoin() const { return HasData() ? gameData->DefaultCoin : 0; }

// False without gameData, so a missing record reads as too few coins.
bool GameManager::PlayerHasCoin(std::int64_t coin) const { return HasData() && gameData->DefaultCoin >= coin; }

void GameManager::AddCoin(std::int64_t coin) {
  if (!HasData()) return;
  const std::int64_t balance = gameData->DefaultCoin;
  engine::Debug::Log(engine::Format("Current Coin:{0}, Adding coin:{1}", balance, coin));
  const std::int64_t updated = SaturatingAdd(balance, coin);
  engine::Debug::Log(engine::Format("Updated Coin:{0}", updated));
  SetBalance(updated);
}

// Does not test for cover: 200 minus 500 gives -300. A caller that must not overdraw asks
// PlayerHasCoin first.
void GameManager::SubtractCoin(std::int64_t coin) {
  if (!HasData()) return;
  SetBalance(SaturatingSubtract(gameData->DefaultCoin, coin));
}

// Needs gameData, which both callers have checked. The event is raised even when the store refused
// the write, because SaveProgress catches StoreError.
void GameManager::SetBalance(std::int64_t balance) {
  gameData->DefaultCoin = balance;
  SaveProgress();  // stored before any handler runs
  OnCoinsChanged.Invoke(balance);
}

void GameManager::OnRaceEnded(GameType gameType, const std::string& playerName, RcaeRewardTypes rewardType) {
  // Results of other racers end here; only the name held in gameData earns coins.
  if (!HasData() || playerName != gameData->PlayerName) return;
  GameData& d = *gameData;
  std::int64_t amount = 0;
  // Finishing places are counted for multiplayer only; single player pays coins and leaves the
  // three counters alone.
  if (gameType == GameType::Multiplayer) {
    switch (rewardType) {
      case RcaeRewardTypes::Champion:
        amount = d.mpChampion;
        ++d.championInRaceCount;
        break;
      case RcaeRewardTypes::RunnerUp:
        amount = d.mpRunnerup;
        ++d.runnerupInRaceCount;
        break;
      case RcaeRewardTypes::Third:
        amount = d.mpThird;
        ++d.thirdInRaceCount;
        break;
    }
  } else if (gameType == GameType::SinglePlayer) {
    switch (rewardType) {
      case RcaeRewardTypes::Champion: amount = d.spChampion; break;
      case RcaeRewardTypes::RunnerUp: amount = d.spRunnerup; break;
      case RcaeRewardTypes::Third: amount = d.spThird; break;
    }
  }
  // Comes before AddCoin so that the save inside it sees the new total. With a balance of 1000 and
  // an mpChampion of 500, the total grows by 500 and the balance becomes 1500 in one write. An
  // amount of 0 still saves and raises the event.
  d.totalCoinWon = SaturatingAdd(d.totalCoinWon, amount);
  AddCoin(amount);  // saves the counters with the balance
  engine::Debug::Log(
      engine::Format("🏆 {0} finished as {1} in {2}. Awarded {3} coins!", playerName, rewardType, gameType, amount));
  engine::Debug::Log(engine::Format("💰 Total Coins: {0} | Champion: {1} | Runner-up: {2} | Third: {3}", d.DefaultCoin,
                                    d.championInRaceCount, d.runnerupInRaceCount, d.thirdInRaceCount));
}

void GameManager::LoadProgress() {
  if (!gameData || !engine::PlayerPrefs::HasKey(kProgressKey)) return;  // first launch: authored values
  const std::string text = engine::PlayerPrefs::GetString(kProgressKey);
  if (text.empty()) return;
  engine::Json j;
  // Text that cannot be parsed returns before gameData is touched, so the authored values stay
  // whole.
  try {
    j = engine::Json::parse(text);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("Stored PlayerProgress is not a valid record, keeping the authored values: " +
                              std::string(e.what()));
    return;
  }
  if (!j.is_object()) {
    engine::Debug::LogWarning(
        "Stored PlayerProgress is not a valid record, keeping the authored values: not an object");
    return;
  }
  // Member by member: one damaged counter must not cost the balance.
  engine::JsonMemberReader reader(j);
  ProgressFields(*gameData, reader);
  if (const auto& damaged = reader.read().damaged; !damaged.empty())
    engine::Debug::LogWarning("Stored PlayerProgress repaired, authored values kept for: " + engine::JoinList(damaged));
}

void GameManager::SaveProgress() const {
  engine::JsonWriter progress;
  // The const view lets the same member list feed a writer without being able to change the
  // record.
  ProgressFields(std::as_const(*gameData), progress);
  // The run goes on with the balance in memory; the store keeps the failure for the caller.
  try {
    engine::PlayerPrefs::SetString(kProgressKey, progress.json().dump());
    engine::PlayerPrefs::Save();
  } catch (const engine::StoreError& e) {
    engine::Debug::LogError(std::string("Coin balance not saved: ") + e.what());
  }
}

}  // namespace game
