#pragma once
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace game {

// The paint on every car and display model: the saved colour on the shared material when
// enabled, an own material copy for cars spawned into a race; and the engine sound tied to
// the effects volume (applied when enabled and at each settings change).
class VehicleCustomization : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  std::int32_t carId = 0;                     // editor-set: the roster id
  engine::Ref<engine::Renderer> carMaterial;  // editor-set: its first material is the paint

  void LoadCustomization();
  // Paints the renderer's first material: the own copy once there is one, else the shared.
  void ApplyColor(engine::Color carColor);
  // Own copy with a random colour from the list; returns the colour's position.
  int ApplyRandomColorToAICar();
  void ApplyColorToMP(int colourIndex);
  void SetVehicleSpeed();

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void PaintOwnCopy(engine::Color color);
  void AdjustCarAudio();

  std::optional<engine::Event<>::Token> settingsSubscription_;
};

}  // namespace game
