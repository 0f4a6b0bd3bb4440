#pragma once
#include "core/SettingsScriptableObject.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Slider.h"
#include "ui/Toggle.h"

namespace game {

// The settings screen: shows the stored settings once and forwards every change to
// SettingsManager.
class SettingsUIController : public engine::Component {
 public:
  // UI Elements (editor-set).
  engine::Ref<ui::Slider> volumeSlider;
  engine::Ref<ui::Slider> musicSlider;
  engine::Ref<ui::Button> lowGraphicsButton;
  engine::Ref<ui::Image> lowGraphicsSelectedImage;
  engine::Ref<ui::Button> mediumGraphicsButton;
  engine::Ref<ui::Image> mediumGraphicsSelectedImage;
  engine::Ref<ui::Button> highGraphicsButton;
  engine::Ref<ui::Image> highGraphicsSelectedImage;
  engine::Ref<ui::Button> buttonControlButton;
  engine::Ref<ui::Button> wheelControlButton;
  engine::Ref<ui::Button> tiltControlButton;
  engine::Ref<ui::Toggle> debugToggle;

  void UpdateVolume(float value);
  void UpdateMusic(float value);
  void UpdateGraphics(GraphicsQuality quality);
  void UpdateGameController(GameControllerType controller);
  void UpdateDebugMode(bool value);
  // These three: false, with an error logged, when a control they show is not set.
  bool LoadUIValues();
  bool HighlightGraphicsButton(GraphicsQuality quality);
  bool HighlightControllerButton(GameControllerType controller);

 protected:
  void Start() override;
};

}  // namespace game
