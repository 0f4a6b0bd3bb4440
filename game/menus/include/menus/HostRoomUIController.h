#pragma once
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace game {

// The host-room settings: map, mode, player limit, AI opponents and their difficulty. Every
// change goes straight into the shared GameData; hosting reads it from there.
class HostRoomUIController : public engine::Component {
 public:
  static constexpr int minPlayers = 2;
  static constexpr int maxPlayersLimit = 8;

  // Editor-set: Map Selection.
  engine::Ref<ui::Button> metroButton, jungleButton, snowButton, desertButton;
  engine::Ref<ui::Image> mapPreviewImage;
  engine::Ref<ui::Text> mapNameText;
  ui::SpriteRef metroPreview, junglePreview, snowPreview, desertPreview;
  // Game Mode.
  engine::Ref<ui::Button> gameModeLeftButton, gameModeRightButton;
  engine::Ref<ui::Text> gameModeText;
  // Max Players.
  engine::Ref<ui::Button> maxPlayerLeftButton, maxPlayerRightButton;
  engine::Ref<ui::Text> maxPlayerText;
  // AI Opponents.
  engine::Ref<ui::Button> aiLeftButton, aiRightButton;
  engine::Ref<ui::Text> aiText;
  // Opponent Difficulty.
  engine::Ref<ui::Button> difficultyLeftButton, difficultyRightButton;
  engine::Ref<ui::Text> difficultyText;

  // False, with an error logged, when there is no shared record to select into.
  bool SelectMap(MapSceneIndex map, const std::string& mapName, const ui::SpriteRef& preview);
  void PreviousGameMode();
  void NextGameMode();
  void DecreaseMaxPlayers();
  void IncreaseMaxPlayers();
  void ToggleAI();
  void DecreaseDifficulty();
  void IncreaseDifficulty();
  void UpdateUI();

  int maxPlayers() const { return maxPlayers_; }
  bool aiEnabled() const { return aiEnabled_; }

 protected:
  void Start() override;

 private:
  std::vector<RaceType> gameModes{RaceType::Race};
  int gameModeIndex = 0;
  int maxPlayers_ = 4;
  bool aiEnabled_ = true;
  std::vector<Difficulty> difficultyLevels{Difficulty::Easy, Difficulty::Medium, Difficulty::Hard};
  int difficultyIndex = 0;
};

}  // namespace game
