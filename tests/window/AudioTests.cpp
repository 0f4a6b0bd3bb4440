// The synthesised engine note and the mix of the world's sound sources.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "window/AudioMixer.h"

namespace windowtest {
namespace {

// Checks sound by measuring sample buffers: loudness as a root mean square and pitch as a count of
// sawtooth drops. The first test renders notes straight from the synthesiser. The mixer tests
// place sources in a world, run a frame, call Update so the mixer reads the sources, and then call
// Mix to fill a buffer.
constexpr int kRate = window::AudioMixer::kSampleRate;

// The mean is taken over the samples from index "from" on, so "from" must be below the buffer's
// size; an equal value would divide by zero.
float Rms(const std::vector<float>& s, std::size_t from = 0) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += s[i] * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from)));
}

// Upward crossings of the note's fundamental (the sawtooth's drop), in the second half.
int Cycles(const std::vector<float>& s) {
  int n = 0;
  // Starting one past the middle keeps s[i - 1] inside the second half as well.
  for (std::size_t i = s.size() / 2 + 1; i < s.size(); ++i)
    if (s[i - 1] - s[i] > 0.1f) ++n;
  return n;
}

// Because the buffer is one second long, Cycles counts over half a second and returns about half
// the frequency in hertz.
std::vector<float> Note(float gain, float pitch) {
  window::EngineSynth synth;
  std::vector<float> out(kRate, 0.0f);  // one second
  synth.Render(out, gain, pitch, kRate);
  return out;
}

TEST(EngineNote, GainSetsLoudnessAndPitchSetsFrequency) {
  EXPECT_EQ(Rms(Note(0, 1)), 0);
  // A NaN that reached the samples would make the RMS NaN, which equals nothing, so this also
  // catches a leak.
  EXPECT_EQ(Rms(Note(NAN, 1)), 0) << "a broken volume is silence";
  EXPECT_GT(Rms(Note(1, 1), kRate / 2), 1.8f * Rms(Note(0.5f, 1), kRate / 2));
  const int low = Cycles(Note(1, 1)), high = Cycles(Note(1, 2));
  EXPECT_NEAR(low, window::EngineSynth::kIdleHz / 2, 3);
  EXPECT_NEAR(high, 2 * low, 4);
  EXPECT_GT(Rms(Note(1, NAN), kRate / 2), 0) << "a broken pitch plays at idle";
}

class Mixer : public ::testing::Test {
 protected:
  support::TestWorld world;
  window::AudioMixer mixer;

  engine::Ref<engine::AudioSource> Source(engine::Vec3 at, float volume, const char* clip = "engine") {
    auto go = engine::CreateGameObject("Source");
    go->transform().SetPosition(at);
    auto s = go->AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->volume = volume;
    s->Play();
    return s;
  }
};

TEST_F(Mixer, PlayingSourcesAreHeardFainterFartherFromTheFollowedCar) {
  auto carObject = engine::CreateGameObject("Car");
  carObject->AddComponent<engine::Rigidbody>();
  auto car = carObject->AddComponent<vehicle::CarController>();
  engine::CreateGameObject("Camera")->AddComponent<vehicle::FollowCamera>()->SetTarget(car);
  auto near = Source({0, 0, 0}, 0.8f);
  auto far = Source({window::AudioMixer::kHalfGainDistance, 0, 0}, 0.8f);
  auto stopped = Source({0, 0, 0}, 1);
  stopped->Stop();
  auto disabled = Source({0, 0, 0}, 1);
  disabled->SetEnabled(false);
  world.Frames(1);
  mixer.Update(world.world());
  const auto voices = mixer.voices();
  // Stops the test here if a voice is missing, since the next lines index both.
  ASSERT_EQ(voices.size(), 2u);
  // The near source is at the car and keeps 0.8; the far one is at the half-gain distance and gets
  // 0.8 / 2 = 0.4.
  EXPECT_FLOAT_EQ(voices[0].gain, 0.8f);
  EXPECT_FLOAT_EQ(voices[1].gain, 0.4f);
}

TEST_F(Mixer, OnlyTheEngineClipIsMadeAndTheMixStaysInRange) {
  Source({}, 1, "no-samples-for-this");
  world.Frames(1);
  mixer.Update(world.world());
  // Filled with ones, so silence has to be written by Mix and not merely left over.
  std::vector<float> out(4096, 1.0f);
  mixer.Mix(out);
  EXPECT_EQ(Rms(out), 0);
  // Twenty sources at full volume in one place would add up far beyond 1 if simply summed.
  for (int i = 0; i < 20; ++i) Source({}, 1);
  world.Frames(1);
  mixer.Update(world.world());
  for (int i = 0; i < 20; ++i) mixer.Mix(out);
  EXPECT_GT(Rms(out), 0.1f);
  for (float s : out) ASSERT_LE(std::abs(s), 1.0f);
}

TEST_F(Mixer, ASilencedSourceFadesOut) {
  auto engineSound = Source({}, 1);
  world.Frames(1);
  mixer.Update(world.world());
  std::vector<float> out(kRate / 4);
  mixer.Mix(out);
  EXPECT_GT(Rms(out), 0.05f);
  engineSound->volume = 0;  // the settings' volume turned down
  mixer.Update(world.world());
  // Each call mixes a quarter of a second and overwrites the last, so only the fourth quarter is
  // measured and the fade has to be over by then.
  for (int i = 0; i < 4; ++i) mixer.Mix(out);
  EXPECT_LT(Rms(out), 1e-3f);
}

}  // namespace
}  // namespace windowtest
