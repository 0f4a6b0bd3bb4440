#pragma once
#include <memory>

#include "core/SettingsData.h"
#include "core/SettingsScriptableObject.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/World.h"

namespace game {

// Process-wide owner of the settings record: loads it when the first instance is created,
// applies it to the engine and the vehicle package, and saves every change.
class SettingsManager : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  static inline engine::WorldStatic<engine::Ref<SettingsManager>> Instance;
  // Raised after every save and at the end of loading: OnSettingsUpdated.Get().Add(...).
  static inline engine::WorldStatic<engine::Event<>> OnSettingsUpdated;

  std::shared_ptr<const SettingsScriptableObject> defaultSettings;  // editor-set

  const SettingsData& CurrentSettings() const { return currentSettings_; }

  void LoadSettings();
  void SaveSettings();
  void UpdateVolume(float volume);
  void UpdateMusic(float music);
  void UpdateGraphics(GraphicsQuality quality);
  void UpdateGameController(GameControllerType controllerType);
  void UpdateDebugMode(bool debug);
  void ApplyGraphicsSettings();
  void ApplyControllerSettings();

  // Created (and loaded) before the components of its scene that read it.
  int ExecutionOrder() const override { return -100; }

 protected:
  void Awake() override;

 private:
  void ApplyAllSettings();
  void ApplyVehicleControllerSettings();
  void ApplyAudioMusicControllerSettings();

  SettingsData currentSettings_;
};

}  // namespace game
