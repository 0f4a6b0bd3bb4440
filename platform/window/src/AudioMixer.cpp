/*
 * Turns the world's playing sources into sound in two halves that run on different threads. Once
 * per frame Update gathers a list of voices and swaps it in under the mutex; the device callback
 * runs Mix, which reads that list under the same mutex and lets one synth per source add its note
 * to the buffer. The synths keep their phase and glide between callbacks, so a note runs on
 * unbroken from buffer to buffer.
 */
#include "window/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "QuietStderr.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "vehicle/FollowCamera.h"

namespace window {
namespace {

// After 500 samples, about 10 ms at 48 kHz, roughly 63% of a change has been made.
constexpr float kGlide = 0.002f;      // share of the way to a new gain or pitch per sample
constexpr float kEngineLevel = 0.3f;  // one full-volume engine leaves room for the others

}  // namespace

// Non-finite input is replaced before it reaches gain_ or pitch_: a NaN there would stay in the
// running state for good.
void EngineSynth::Render(std::span<float> out, float gain, float pitch, int sampleRate) {
  gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
  const double twoPi = 2 * std::numbers::pi;
  for (float& sample : out) {
    gain_ += (gain - gain_) * kGlide;
    pitch_ += (pitch - pitch_) * kGlide;
    // The phase counts cycles, not radians: at pitch 1 and 48000 Hz it grows by 42 / 48000 =
    // 0.000875 per sample. Dropping the whole part keeps it in 0..1.
    phase_ += kIdleHz * pitch_ / static_cast<float>(sampleRate);
    phase_ -= std::floor(phase_);
    const float saw = static_cast<float>(2 * phase_ - 1);
    const float firing = static_cast<float>(std::sin(twoPi * 2 * phase_));
    noise_ = noise_ * 1664525u + 1013904223u;
    const float rough = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    // The three weights sum to 1, so one engine peaks at 0.3: three at full gain stay within 0.9,
    // while four could reach 1.2 and meet the clamp in Mix.
    sample += gain_ * kEngineLevel * (0.55f * saw + 0.35f * firing + 0.1f * rough);
  }
}

AudioMixer::~AudioMixer() {
  // Closing the device waits for a running callback to end, so Mix cannot touch the voices or
  // synths once the members are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::Open(engine::World& world) {
  if (device_) return true;
  const std::string why = OpenDevice();
  if (!device_) {
    world.Run([&] { engine::Debug::LogWarning("No audio device (" + why + "): playing without sound"); });
    return false;
  }
  // SDL opens devices paused; the callback starts running from here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::string AudioMixer::OpenDevice() {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to whatever the hardware wants, so the callback gets
  // mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_) {
    subsystem_ = true;
    return {};
  }
  // Copied before the subsystem is shut down, since later SDL calls may replace the error text.
  std::string why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return why;
}

void AudioMixer::Update(engine::World& world) {
  std::vector<Voice> voices;
  world.Run([&] {
    const auto camera = engine::FindObjectOfType<vehicle::FollowCamera>();
    const bool hasListener = camera && camera->target;
    const engine::Vec3 listener = hasListener ? camera->target->transform().position() : engine::Vec3{};
    for (const auto& source : engine::FindObjectsOfType<engine::AudioSource>()) {
      if (!source->enabled() || !source->isPlaying()) continue;
      const float distance = hasListener ? engine::Vec3::Distance(source->transform().position(), listener) : 0;
      // At 20 m the fade is 1 / (1 + 1) = 0.5, at 60 m 0.25. Without a listener the distance is 0
      // and sources play at their own volume.
      const float fade = 1 / (1 + distance / kHalfGainDistance);
      voices.push_back({source->instanceId(), source->clip, std::max(0.0f, source->volume) * fade, source->pitch});
    }
  });
  // The list is built before locking, so the audio thread waits only for the swap.
  const std::lock_guard lock(mutex_);
  voices_ = std::move(voices);
}

std::vector<Voice> AudioMixer::voices() const {
  const std::lock_guard lock(mutex_);
  return voices_;
}

void AudioMixer::Mix(std::span<float> out) {
  // The synths add to the buffer, so it has to start out silent.
  std::fill(out.begin(), out.end(), 0.0f);
  const std::lock_guard lock(mutex_);
  // Sources that stopped lose their note; the rest keep their phase.
  std::erase_if(synths_, [&](const auto& entry) {
    return std::none_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == entry.first; });
  });
  // A source heard for the first time gets a new synth whose gain starts at 0, so its note fades
  // in. Other clips make no sound.
  for (const Voice& voice : voices_)
    if (voice.clip == "engine") synths_[voice.source].Render(out, voice.gain, voice.pitch, kSampleRate);
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

void AudioMixer::Callback(void* self, Uint8* stream, int length) {
  static_cast<AudioMixer*>(self)->Mix(
      {reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
}

}  // namespace window
