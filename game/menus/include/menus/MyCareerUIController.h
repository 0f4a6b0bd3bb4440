#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Text.h"

namespace game {

// The career panel: the career counters of the shared GameData, refreshed on every show.
class MyCareerUIController : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Text> totalCoinWonText;
  engine::Ref<ui::Text> totalChampionWonText;
  engine::Ref<ui::Text> totalRunnerUpWonText;
  engine::Ref<ui::Text> totalThirdWonText;

 protected:
  void OnEnable() override;
};

}  // namespace game
