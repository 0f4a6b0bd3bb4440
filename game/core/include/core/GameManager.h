#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/World.h"

namespace game {

// Process-wide holder of the game state and the coin wallet. The balance is
// gameData->DefaultCoin; it and the career counters are kept under the preference
// "PlayerProgress" and restored when the first instance is created.
class GameManager : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  static inline engine::WorldStatic<engine::Ref<GameManager>> Instance;
  static constexpr std::string_view kProgressKey = "PlayerProgress";

  std::shared_ptr<GameData> gameData;  // editor-set: GameDataAsset()
  bool showFps = true;
  // Raised after every balance change with the new balance.
  engine::Event<std::int64_t> OnCoinsChanged;

  std::int64_t PlayerCoin() const;
  bool PlayerHasCoin(std::int64_t coin) const;
  void AddCoin(std::int64_t coin);
  void SubtractCoin(std::int64_t coin);
  void OnRaceEnded(GameType gameType, const std::string& playerName, RcaeRewardTypes rewardType);

  // Created before the components of its scene that read it.
  int ExecutionOrder() const override { return -100; }

 protected:
  void Awake() override;

 private:
  bool HasData() const;
  void SetBalance(std::int64_t balance);
  void LoadProgress();
  void SaveProgress() const;
};

}  // namespace game
