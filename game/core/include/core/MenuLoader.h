#pragma once
#include "engine/Component.h"

namespace game {

// Boot scene: opens the main menu by build index after a delay.
class MenuLoader : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  int mainMenuScene = 1;
  float waitTime = 3;

  void LoadSceneByIndex();

 protected:
  void Start() override;
};

}  // namespace game
