#pragma once
#include "engine/Component.h"
#include "engine/Render.h"

namespace game {

// Smoothed frames-per-second label, drawn while GameManager's showFps is on.
class FPSCounter : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::Update | engine::FrameHook::OnGUI; }
  static constexpr float kSmoothing = 0.1f;
  static constexpr engine::Rect kLabelRect{20, 200, 200, 50};

 protected:
  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  float deltaTime = 0;
  engine::GUIStyle fpsStyle;
};

}  // namespace game
