#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace window {

// One playing sound source as heard this frame.
struct Voice {
  std::uint64_t source = 0;  // the source's instance id
  std::string clip;
  float gain = 0;  // its volume, fainter with distance from the listener
  float pitch = 1;
};

// The engine note, made up on the spot (there are no sample files): a low sawtooth with a
// firing harmonic and a little roughness, its pitch following the car's engine speed.
// Gain and pitch glide to new values so frame-by-frame changes do not click.
class EngineSynth {
 public:
  static constexpr float kIdleHz = 42;  // at pitch 1

  // Adds `frames` samples into `out`.
  void Render(std::span<float> out, float gain, float pitch, int sampleRate);

 private:
  double phase_ = 0;
  float gain_ = 0;
  float pitch_ = 1;
  std::uint32_t noise_ = 0x12345678u;
};

// Plays the current world's sound sources through the default audio device. Without a
// device it stays silent after one warning.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;
  // Distance (m) at which a source sounds at half its volume.
  static constexpr float kHalfGainDistance = 20;

  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the device; logs the warning in `world` and returns false without one.
  bool Open(engine::World& world);
  bool open() const { return device_ != 0; }

  // Once per frame: the sources that play now, heard from the followed car.
  void Update(engine::World& world);
  std::vector<Voice> voices() const;

  // What the device callback does: mixes the voices into `out` (mono, in -1..1).
  void Mix(std::span<float> out);

 private:
  static void Callback(void* self, Uint8* stream, int length);
  // Empty when the device opened, else why not.
  std::string OpenDevice();

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::map<std::uint64_t, EngineSynth> synths_;  // audio thread only
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace window
