/*
 * Keeps one audio source at the saved volume or music level, chosen by audioType, by reapplying it
 * on Awake and on each settings update while the component is enabled.
 */
#include "core/AudioController.h"

#include "core/SettingsManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace game {

void AudioController::Awake() {
  audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) {
    engine::Debug::LogError("No AudioSource found on " + gameObject().name());
    return;
  }
  ApplyVolume();
}

void AudioController::OnEnable() {
  // The handler captures this, so OnDisable must remove it through the stored handle; otherwise an
  // update would still call into a disabled component.
  subscription_ = SettingsManager::OnSettingsUpdated.Get().Add([this] { ApplyVolume(); });
}

void AudioController::OnDisable() {
  if (subscription_) SettingsManager::OnSettingsUpdated.Get().Remove(*subscription_);
  subscription_.reset();
}

void AudioController::ApplyVolume() {
  if (!SettingsManager::Instance || !audioSource) return;
  const SettingsData& settings = SettingsManager::Instance->CurrentSettings();
  switch (audioType) {
    case AudioType::Volume: audioSource->volume = settings.volume; break;
    case AudioType::Music: audioSource->volume = settings.music; break;
  }
}

}  // namespace game
