/*
 * Connects the settings screen to the settings manager. Start first shows the current values
 * through LoadUIValues and only then attaches the listeners, so filling in the controls doesn't
 * send those values back as changes. After that each control passes its new value to the manager,
 * and the graphics and controller choices also update their highlighted button.
 */
#include "menus/SettingsUIController.h"

#include "Singletons.h"
#include "core/SettingsManager.h"
#include "ui/Listener.h"

namespace game {

void SettingsUIController::Start() {
  // Showing the values looks up every control; the screen stays unbound without one.
  if (!LoadUIValues()) return;
  const auto self = engine::RefTo(*this);
  using S = SettingsUIController;
  // The controls are used without checks from here on. That holds only because LoadUIValues
  // returns true after finding both sliders, the toggle and all six buttons, so a control added
  // here needs its check there.
  volumeSlider->onValueChanged.Add(ui::Bind(self, &S::UpdateVolume));
  musicSlider->onValueChanged.Add(ui::Bind(self, &S::UpdateMusic));
  lowGraphicsButton->onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::Low));
  mediumGraphicsButton->onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::Medium));
  highGraphicsButton->onClick.Add(ui::Bind(self, &S::UpdateGraphics, GraphicsQuality::High));
  buttonControlButton->onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Button));
  wheelControlButton->onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Wheel));
  tiltControlButton->onClick.Add(ui::Bind(self, &S::UpdateGameController, GameControllerType::Tilt));
  debugToggle->onValueChanged.Add(ui::Bind(self, &S::UpdateDebugMode));
}

bool SettingsUIController::LoadUIValues() {
  const auto* manager = Settings();
  if (!manager) return false;
  const SettingsData& settings = manager->CurrentSettings();
  auto* volume = Required(volumeSlider, "volumeSlider");
  if (!volume) return false;
  volume->SetValue(settings.volume);
  auto* music = Required(musicSlider, "musicSlider");
  if (!music) return false;
  music->SetValue(settings.music);
  auto* debug = Required(debugToggle, "debugToggle");
  if (!debug) return false;
  debug->SetIsOn(settings.debugMode);
  // The second highlight runs only if the first one succeeded, so the result is true only when
  // both button groups are complete.
  return HighlightGraphicsButton(settings.graphics) && HighlightControllerButton(settings.gameController);
}

void SettingsUIController::UpdateVolume(float value) {
  if (auto* manager = Settings()) manager->UpdateVolume(value);
}

void SettingsUIController::UpdateMusic(float value) {
  if (auto* manager = Settings()) manager->UpdateMusic(value);
}

void SettingsUIController::UpdateGraphics(GraphicsQuality quality) {
  auto* manager = Settings();
  // Without a manager the highlight stays where it was, so the screen doesn't show a choice that
  // was never passed on.
  if (!manager) return;
  manager->UpdateGraphics(quality);
  HighlightGraphicsButton(quality);
}

void SettingsUIController::UpdateGameController(GameControllerType controller) {
  auto* manager = Settings();
  if (!manager) return;
  manager->UpdateGameController(controller);
  HighlightControllerButton(controller);
}

void SettingsUIController::UpdateDebugMode(bool value) {
  if (auto* manager = Settings()) manager->UpdateDebugMode(value);
}

// Disables the button of the chosen quality and enables the other two, so the current choice can't
// be clicked again. The images are optional, but a missing button ends the method with false, and
// the buttons before it have already been changed.
bool SettingsUIController::HighlightGraphicsButton(GraphicsQuality quality) {
  const std::pair<engine::Ref<ui::Button>, engine::Ref<ui::Image>> rows[] = {
      {lowGraphicsButton, lowGraphicsSelectedImage},
      {mediumGraphicsButton, mediumGraphicsSelectedImage},
      {highGraphicsButton, highGraphicsSelectedImage},
  };
  for (int i = 0; i < 3; ++i) {
    const auto& [button, image] = rows[i];
    // Row i stands for the enum value i, so the rows must stay in the numeric order of
    // GraphicsQuality. For a quality with value 1 the medium button is disabled and its image
    // shown.
    const bool chosen = static_cast<GraphicsQuality>(i) == quality;
    auto* shown = Required(button, "graphics button");
    if (!shown) return false;
    shown->interactable = !chosen;
    if (image) image->gameObject().SetActive(chosen);
  }
  return true;
}

bool SettingsUIController::HighlightControllerButton(GameControllerType controller) {
  // The order matters here as well: position i is compared with the GameControllerType of value i.
  const engine::Ref<ui::Button> buttons[] = {buttonControlButton, wheelControlButton, tiltControlButton};
  for (int i = 0; i < 3; ++i) {
    auto* shown = Required(buttons[i], "controller button");
    if (!shown) return false;
    shown->interactable = static_cast<GameControllerType>(i) != controller;
  }
  return true;
}

}  // namespace game
