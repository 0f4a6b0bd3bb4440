#pragma once
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Render.h"

namespace game {

// Keeps the sound source on its object at the settings' music or sound volume.
class AudioController : public engine::Component {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  enum class AudioType : std::int32_t { Music = 0, Volume = 1 };
  AudioType audioType = AudioType::Music;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyVolume();

  engine::Ref<engine::AudioSource> audioSource;
  std::optional<engine::Event<>::Token> subscription_;
};

}  // namespace game
