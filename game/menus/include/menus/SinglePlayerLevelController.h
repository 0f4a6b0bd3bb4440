#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "menus/MapDataUIController.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace game {

// The single-player race set-up: map cards and steppers for laps, opponents, start
// position and difficulty. Every change is written into the shared GameData at once.
class SinglePlayerLevelController : public engine::Component {
 public:
  static constexpr int minLaps = 1;
  static constexpr int maxLaps = 3;
  static constexpr int minOpponents = 1;
  static constexpr int maxOpponents = 9;

  // Editor-set.
  engine::Ref<ui::Button> backButton;
  engine::Ref<engine::GameObject> modeUIPanel;
  std::vector<engine::Ref<MapDataUIController>> mapsUIControllers;
  engine::Ref<ui::Button> playButton;
  // Lap Settings
  engine::Ref<ui::Button> lapDecreaseButton;
  engine::Ref<ui::Button> lapIncreaseButton;
  engine::Ref<ui::Text> lapCountText;
  // Opponent Settings
  engine::Ref<ui::Button> opponentDecreaseButton;
  engine::Ref<ui::Button> opponentIncreaseButton;
  engine::Ref<ui::Text> opponentCountText;
  // Start Position Settings
  engine::Ref<ui::Button> startPosDecreaseButton;
  engine::Ref<ui::Button> startPosIncreaseButton;
  engine::Ref<ui::Text> startPosText;
  // Opponent Difficulty
  engine::Ref<ui::Button> difficultyDecreaseButton;
  engine::Ref<ui::Button> difficultyIncreaseButton;
  engine::Ref<ui::Text> difficultyText;

  void OnBackButtonClicked();
  void OnPlayButtonClicked();
  void DecreaseLap();
  void IncreaseLap();
  void DecreaseOpponent();
  void IncreaseOpponent();
  void DecreaseStartPosition();
  void IncreaseStartPosition();
  void DecreaseDifficulty();
  void IncreaseDifficulty();
  void UpdateUI();

  // "st", "nd", "rd" or "th", as English writes it after the number.
  static std::string GetOrdinalSuffix(int num);

  int lapCountValue() const { return lapCount; }
  int opponentCountValue() const { return opponentCount; }
  int startPositionValue() const { return startPosition; }
  int difficultyIndexValue() const { return difficultyIndex; }

 protected:
  void Start() override;

 private:
  // The player may take any grid slot, the last one included.
  int LastStartPosition() const { return opponentCount + 1; }

  int lapCount = 1;
  int opponentCount = 2;
  int startPosition = 1;
  std::array<Difficulty, 3> difficultyLevels{Difficulty::Easy, Difficulty::Medium, Difficulty::Hard};
  int difficultyIndex = 0;
};

}  // namespace game
