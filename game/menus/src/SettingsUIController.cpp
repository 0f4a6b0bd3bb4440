#include "menus/SettingsUIController.h"

#include "Singletons.h"
#include "core/SettingsManager.h"
#include "ui/Listener.h"

namespace game {

void SettingsUIController::Start() {
  LoadUIValues();
  const auto self = engine::RefTo(*this);
  using S = SettingsUIController;
  Need(volumeSlider, "volumeSlider").onValueChanged.Add(ui::Bind(self, &S::UpdateVolume));
  Need(musicSlider, "musicSlider").onValueChanged.Add(ui::Bind(self, &S::UpdateMusic));
  Need(lowGraphicsButton, "lowGraphicsButton").onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::Low));
  Need(mediumGraphicsButton, "mediumGraphicsButton")
      .onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::Medium));
  Need(highGraphicsButton, "highGraphicsButton").onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::High));
  Need(buttonControlButton, "buttonControlButton")
      .onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Button));
  Need(wheelControlButton, "wheelControlButton")
      .onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Wheel));
  Need(tiltControlButton, "tiltControlButton")
      .onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Tilt));
  Need(debugToggle, "debugToggle").onValueChanged.Add(ui::Bind(self, &S::UpdateDebugMode));
}

void SettingsUIController::LoadUIValues() {
  const SettingsData& settings = Settings().CurrentSettings();
  Need(volumeSlider, "volumeSlider").SetValue(settings.volume);
  Need(musicSlider, "musicSlider").SetValue(settings.music);
  Need(debugToggle, "debugToggle").SetIsOn(settings.debugMode);
  HighlightGraphicsButton(settings.graphics);
  HighlightControllerButton(settings.gameController);
}

void SettingsUIController::UpdateVolume(float value) { Settings().UpdateVolume(value); }

void SettingsUIController::UpdateMusic(float value) { Settings().UpdateMusic(value); }

void SettingsUIController::UpdateGraphics(GraphicsQuality quality) {
  Settings().UpdateGraphics(quality);
  HighlightGraphicsButton(quality);
}

void SettingsUIController::UpdateGameController(GameControllerType controller) {
  Settings().UpdateGameController(controller);
  HighlightControllerButton(controller);
}

void SettingsUIController::UpdateDebugMode(bool value) { Settings().UpdateDebugMode(value); }

void SettingsUIController::HighlightGraphicsButton(GraphicsQuality quality) {
  const std::pair<engine::Ref<ui::Button>, engine::Ref<ui::Image>> rows[] = {
      {lowGraphicsButton, lowGraphicsSelectedImage},
      {mediumGraphicsButton, mediumGraphicsSelectedImage},
      {highGraphicsButton, highGraphicsSelectedImage},
  };
  for (int i = 0; i < 3; ++i) {
    const auto& [button, image] = rows[i];
    const bool chosen = static_cast<GraphicsQuality>(i) == quality;
    Need(button, "graphics button").interactable = !chosen;
    if (image) image->gameObject().SetActive(chosen);
  }
}

void SettingsUIController::HighlightControllerButton(GameControllerType controller) {
  const engine::Ref<ui::Button> buttons[] = {buttonControlButton, wheelControlButton, tiltControlButton};
  for (int i = 0; i < 3; ++i)
    Need(buttons[i], "controller button").interactable = static_cast<GameControllerType>(i) != controller;
}

}  // namespace game
