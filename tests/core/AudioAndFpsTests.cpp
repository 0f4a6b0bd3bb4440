/*
 * Checks that audio sources take their volume from the settings and that the frame-rate label
 * shows the smoothed rate. A change made through the settings manager reaches the controller on
 * each object, which writes the volume of its source. Creation order matters: a source made after
 * the manager has its volume applied at once, while one made before it waits for the settings to
 * load. The label tests run frames in their fixture's world and then read the text from its GUI.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/AudioController.h"
#include "core/FPSCounter.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

using game::AudioController;

engine::Ref<engine::AudioSource> MakeSource(const std::string& name, AudioController::AudioType type,
                                            bool withSource = true) {
  engine::BuildScope build;
  auto go = engine::CreateGameObject(name);
  engine::Ref<engine::AudioSource> source;
  if (withSource) {
    source = go->AddComponent<engine::AudioSource>();
    // Differs from the 1.0 of the default settings, so a test can tell an untouched source from
    // one that was set.
    source->volume = 0.9f;  // authored
  }
  go->AddComponent<AudioController>()->audioType = type;
  return source;
}

TEST(CoreAudio, SourcesFollowOnlyTheirOwnKind) {
  support::TestWorld world;
  auto sm = coretest::MakeSettingsManager();
  auto music = MakeSource("Music", AudioController::AudioType::Music);
  auto effects = MakeSource("Effects", AudioController::AudioType::Volume);
  EXPECT_EQ(music->volume, 1.0f);  // applied on creation
  EXPECT_EQ(effects->volume, 1.0f);

  sm->UpdateMusic(0.2f);
  EXPECT_EQ(music->volume, 0.2f);
  EXPECT_EQ(effects->volume, 1.0f);
  sm->UpdateVolume(0.6f);
  EXPECT_EQ(music->volume, 0.2f);
  EXPECT_EQ(effects->volume, 0.6f);
}

TEST(CoreAudio, DisabledSourceKeepsItsVolumeUntilEnabledAndChangedAgain) {
  support::TestWorld world;
  auto sm = coretest::MakeSettingsManager();
  auto music = MakeSource("Music", AudioController::AudioType::Music);
  music->gameObject().SetActive(false);
  sm->UpdateMusic(0.3f);
  EXPECT_EQ(music->volume, 1.0f);
  music->gameObject().SetActive(true);
  // Enabling the source does not replay the missed 0.3; only the next change, 0.4, gets through.
  EXPECT_EQ(music->volume, 1.0f);
  sm->UpdateMusic(0.4f);
  EXPECT_EQ(music->volume, 0.4f);
}

TEST(CoreAudio, SourceBeforeTheSettingsKeepsItsVolumeUntilTheyLoad) {
  support::TestWorld world;
  // Music and volume are stored with different values, so the 0.25 expected below also shows that
  // the right one was picked.
  engine::PlayerPrefs::SetString("GameSettings",
                                 R"({"volume":0.5,"music":0.25,"graphics":1,"gameController":0,"debugMode":false})");
  auto music = MakeSource("Music", AudioController::AudioType::Music);
  EXPECT_EQ(music->volume, 0.9f);
  coretest::MakeSettingsManager();
  EXPECT_EQ(music->volume, 0.25f);  // from the event at the end of loading
}

TEST(CoreAudio, MissingSourceLogsOnceAndNeverApplies) {
  support::TestWorld world;
  auto sm = coretest::MakeSettingsManager();
  MakeSource("Silent", AudioController::AudioType::Volume, false);
  sm->UpdateVolume(0.5f);
  EXPECT_EQ(world.LogLines(engine::LogLevel::Error), (std::vector<std::string>{"No AudioSource found on Silent"}));
}

class CoreFps : public ::testing::Test {
 protected:
  void MakeCounter(bool showFps, bool withManager = true) {
    engine::BuildScope build;
    auto go = engine::CreateGameObject("GameManager");
    // Without a manager `showFps` has no effect, as there is nothing to hold it.
    if (withManager) go->AddComponent<game::GameManager>()->showFps = showFps;
    go->AddComponent<game::FPSCounter>();
  }
  const std::vector<engine::GuiLabel>& Labels() { return world->gui().labels(); }
  support::TestWorld world;
};

TEST_F(CoreFps, LabelSmoothsTowardsTheFrameRate) {
  MakeCounter(true);
  world.Frames(1);
  ASSERT_EQ(Labels().size(), 1u);
  EXPECT_EQ(Labels()[0].text, "FPS: 600");  // a tenth of the first frame time
  EXPECT_EQ(Labels()[0].rect, (engine::Rect{20, 200, 200, 50}));
  EXPECT_EQ(Labels()[0].style.fontSize, 32);
  EXPECT_EQ(Labels()[0].style.fontStyle, engine::FontStyle::Bold);
  EXPECT_EQ(Labels()[0].style.textColor, (engine::Color{1, 0.92156863f, 0.015686275f, 1}));
  world.Frames(9);
  // The smoothed time is 0.651 of 1/60 s, so the rate is 60 / 0.651 = 92.1, shown rounded up.
  EXPECT_EQ(Labels()[0].text, "FPS: 93");  // 1 - 0.9^10 of the way
  world.Frames(290);
  // Because of the rounding up, a float error on either side of 60 decides between the two texts.
  EXPECT_TRUE(Labels()[0].text == "FPS: 60" || Labels()[0].text == "FPS: 61") << Labels()[0].text;
}

TEST_F(CoreFps, ShowsZeroBeforeAnyFrameTimeIsMeasured) {
  // With time stopped the smoothed frame time stays 0, and the label must show 0 instead of
  // dividing by it.
  engine::Time::SetTimeScale(0);
  MakeCounter(true);
  world.Frames(3);
  ASSERT_EQ(Labels().size(), 1u);
  EXPECT_EQ(Labels()[0].text, "FPS: 0");
}

TEST_F(CoreFps, HiddenWhileShowFpsIsOff) {
  MakeCounter(false);
  world.Frames(2);
  EXPECT_TRUE(Labels().empty());
  game::GameManager::Instance->showFps = true;
  world.Frames(1);
  // Three frames give 1 - 0.9^3 = 0.271 and 60 / 0.271 = 221.4, shown as 222. Smoothing that began
  // only now would show 600.
  EXPECT_EQ(Labels().at(0).text, "FPS: 222");  // smoothing went on while hidden
}

TEST_F(CoreFps, NothingDrawnWithoutAManager) {
  MakeCounter(true, false);
  world.Frames(2);
  EXPECT_TRUE(Labels().empty());
}

}  // namespace
