/*
 * Launches the settings manager and calls its update methods, then compares the results in the
 * stored JSON text, the engine's quality level, the vehicle settings and the log. Launch tests put
 * their text into the store before they build the manager, since it reads the store while starting
 * up. Update tests share a fixture that has already launched on defaults and emptied the log. A
 * probe on the settings event records the log length and the stored text at the moment of a raise,
 * which turns the order of applying, saving and raising into values that can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/SettingsManager.h"
#include "engine/Engine.h"
#include "support/StoreFaults.h"
#include "support/TestWorld.h"
#include "vehicle/GlobalSettings.h"

namespace {

using game::GameControllerType;
using game::GraphicsQuality;
using game::SettingsManager;

constexpr const char* kKey = "GameSettings";
// Compared as a plain string, so the member order and number format count too: enums are written
// as numbers and a whole float keeps its ".0".
constexpr const char* kDefaultsText = R"({"volume":1.0,"music":1.0,"graphics":1,"gameController":0,"debugMode":false})";

std::string Stored() { return engine::PlayerPrefs::GetString(kKey); }

// Takes the mode's text from ModeName, so an expected line follows the names the vehicle code
// uses.
std::string ControllerLine(vehicle::TouchControlMode m) {
  return "VPK Controller applied: " + std::string(vehicle::ModeName(m));
}

// Counts OnSettingsUpdated and notes the log length at each raise.
struct EventProbe {
  // The handler keeps a pointer to this probe, so the probe must not be copied or moved, and no
  // update may run once it has gone out of scope. It is created after the world, whose log it
  // reads.
  EventProbe() {
    SettingsManager::OnSettingsUpdated.Get().Add([this] {
      logSizes.push_back(engine::World::Current().log().entries().size());
      stored.push_back(Stored());
    });
  }
  // One entry per raise, so the size is the number of raises. A value of 0 means nothing had been
  // applied yet, and 2 means both the graphics and the controller line were already logged.
  std::vector<size_t> logSizes;
  // The store as a listener finds it during the raise. A new value in here proves that the save
  // came before the event.
  std::vector<std::string> stored;
};

// The store is empty here. Volume and graphics differ from the stock defaults, so the text below
// can only match if the manager used the asset it was given; music is left alone and stays 1.0.
TEST(CoreSettings, FirstLaunchSavesDefaultsThenAppliesAndRaisesTwice) {
  support::TestWorld world;
  EventProbe probe;
  auto defaults = std::make_shared<game::SettingsScriptableObject>();
  defaults->volume = 0.7f;
  defaults->graphics = GraphicsQuality::High;
  coretest::MakeSettingsManager(defaults);

  // The float nearest to 0.7 is about 0.69999999, yet the text must hold the short form that reads
  // back to the same float.
  EXPECT_EQ(Stored(), R"({"volume":0.7,"music":1.0,"graphics":2,"gameController":0,"debugMode":false})");
  EXPECT_EQ(probe.logSizes, (std::vector<size_t>{0, 2}));  // raised before applying, then after
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Graphics applied: High",
                                                        ControllerLine(vehicle::TouchControlMode::TouchScreen)}));
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_FLOAT_EQ(vehicle::Settings().maxWindSoundVolume, 0.7f);
  EXPECT_EQ(SettingsManager::Instance->CurrentSettings(), game::SettingsData(*defaults));
}

TEST(CoreSettings, DefaultsAreStoredAsExactText) {
  support::TestWorld world;
  coretest::MakeSettingsManager();
  EXPECT_EQ(Stored(), kDefaultsText);
}

// All five members differ from the defaults, so a member that was not read would show.
TEST(CoreSettings, LaterLaunchAppliesTheStoredRecordAndRaisesOnce) {
  support::TestWorld world;
  const std::string text = R"({"volume":0.25,"music":0.5,"graphics":0,"gameController":1,"debugMode":true})";
  engine::PlayerPrefs::SetString(kKey, text);
  EventProbe probe;
  coretest::MakeSettingsManager();

  // With a valid record there is no save at launch, so the early raise of a first launch is
  // absent: one raise, after both lines are logged.
  EXPECT_EQ(probe.logSizes, (std::vector<size_t>{2}));
  EXPECT_EQ(Stored(), text);
  const auto& s = SettingsManager::Instance->CurrentSettings();
  EXPECT_FLOAT_EQ(s.music, 0.5f);
  EXPECT_TRUE(s.debugMode);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(vehicle::Settings().controlMode, vehicle::TouchControlMode::SteeringWheel);
  const auto& v = vehicle::Settings();
  // The single volume sets all four limits. Music is 0.5 here, so a limit taken from the wrong
  // member would not match 0.25.
  for (float limit : {v.maxBrakeSoundVolume, v.maxGearShiftSoundVolume, v.maxCrashSoundVolume, v.maxWindSoundVolume})
    EXPECT_FLOAT_EQ(limit, 0.25f);
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Graphics applied: Low",
                                                        ControllerLine(vehicle::TouchControlMode::SteeringWheel)}));
}

TEST(CoreSettings, UnknownStoredValuesLeaveQualityAndModeAsTheyWere) {
  support::TestWorld world;
  // Quality and mode are set before the launch, so "left as it was" can be told apart from "reset
  // to a default".
  engine::QualitySettings::SetQualityLevel(2);
  vehicle::Settings().controlMode = vehicle::TouchControlMode::Gyro;
  engine::PlayerPrefs::SetString(kKey, R"({"volume":1,"music":1,"graphics":3,"gameController":9,"debugMode":false})");
  coretest::MakeSettingsManager();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(vehicle::Settings().controlMode, vehicle::TouchControlMode::Gyro);
  // With no name for graphics 3 the line shows the bare number, while the controller line names
  // the mode still in force, not the stored 9.
  EXPECT_EQ(world.LogLines(),
            (std::vector<std::string>{"Graphics applied: 3", ControllerLine(vehicle::TouchControlMode::Gyro)}));
}

TEST(CoreSettings, InvalidStoredTextFallsBackToDefaultsAndIsRewritten) {
  // The texts fail in different ways: JSON cut short, valid JSON that is not an object, and an
  // object with a member of the wrong type. All take the same way out: one warning, then the two
  // raises of a first launch.
  for (const char* bad : {"{", "null", "[1,2]", R"({"volume":"loud"})", R"({"debugMode":3})"}) {
    SCOPED_TRACE(bad);
    // A new world per pass keeps the warning count at one and the store free of the previous text.
    support::TestWorld world;
    engine::PlayerPrefs::SetString(kKey, bad);
    EventProbe probe;
    coretest::MakeSettingsManager();
    EXPECT_EQ(world.LogLines(engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(Stored(), kDefaultsText);
    EXPECT_EQ(probe.logSizes.size(), 2u);
  }
}

TEST(CoreSettings, EmptyStoredTextCountsAsMissing) {
  support::TestWorld world;
  engine::PlayerPrefs::SetString(kKey, "");
  coretest::MakeSettingsManager();
  EXPECT_EQ(Stored(), kDefaultsText);
  EXPECT_TRUE(world.LogLines(engine::LogLevel::Warning).empty());
}

TEST(CoreSettings, StoredVolumesOutsideTheRangeAreClamped) {
  support::TestWorld world;
  engine::PlayerPrefs::SetString(kKey,
                                 R"({"volume":4.5,"music":-2,"graphics":1,"gameController":0,"debugMode":false})");
  coretest::MakeSettingsManager();
  // 4.5 becomes 1 and -2 becomes 0. Both bounds are exact as floats, so plain equality is enough.
  // The clamp comes before applying, as the brake limit below also reads 1.
  EXPECT_EQ(SettingsManager::Instance->CurrentSettings().volume, 1.0f);
  EXPECT_EQ(SettingsManager::Instance->CurrentSettings().music, 0.0f);
  EXPECT_EQ(vehicle::Settings().maxBrakeSoundVolume, 1.0f);
}

// A number beyond any float is out of range like 4.5: clamped, the other members kept.
TEST(CoreSettings, StoredVolumeBeyondAnyFloatIsClampedAndTheRestKept) {
  support::TestWorld world;
  // The largest float is about 3.4e38, so 1e39 does not fit. Graphics 2 and debugMode true differ
  // from the defaults, which shows that the record was kept and not replaced.
  engine::PlayerPrefs::SetString(kKey,
                                 R"({"volume":1e39,"music":-1e39,"graphics":2,"gameController":1,"debugMode":true})");
  coretest::MakeSettingsManager();
  const auto& s = SettingsManager::Instance->CurrentSettings();
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.music, 0.0f);
  EXPECT_EQ(s.graphics, game::GraphicsQuality::High);
  EXPECT_TRUE(s.debugMode);
}

class CoreSettingsUpdates : public ::testing::Test {
 protected:
  void SetUp() override {
    sm = coretest::MakeSettingsManager();
    // Drops the two lines logged by the launch, so log lengths in these tests count from zero.
    // Probes are made in the test bodies and therefore miss the launch raises.
    world->log().Clear();
  }
  // Declared before the manager's handle, so it is built first and destroyed last.
  support::TestWorld world;
  engine::Ref<SettingsManager> sm;
};

TEST_F(CoreSettingsUpdates, EveryUpdateWritesTheStore) {
  // The cases run in this order on one manager and build on each other: volume 0.3 from the first
  // is still in the last text. Moving or adding a case changes the texts after it.
  const struct {
    std::function<void(SettingsManager&)> update;
    const char* text;
  } cases[] = {
      {[](SettingsManager& m) { m.UpdateVolume(0.3f); },
       R"({"volume":0.3,"music":1.0,"graphics":1,"gameController":0,"debugMode":false})"},
      {[](SettingsManager& m) { m.UpdateMusic(0.6f); },
       R"({"volume":0.3,"music":0.6,"graphics":1,"gameController":0,"debugMode":false})"},
      {[](SettingsManager& m) { m.UpdateGraphics(GraphicsQuality::Low); },
       R"({"volume":0.3,"music":0.6,"graphics":0,"gameController":0,"debugMode":false})"},
      {[](SettingsManager& m) { m.UpdateGameController(GameControllerType::Wheel); },
       R"({"volume":0.3,"music":0.6,"graphics":0,"gameController":1,"debugMode":false})"},
      {[](SettingsManager& m) { m.UpdateDebugMode(true); },
       R"({"volume":0.3,"music":0.6,"graphics":0,"gameController":1,"debugMode":true})"},
  };
  EventProbe probe;
  for (const auto& c : cases) {
    c.update(*sm);
    EXPECT_EQ(Stored(), c.text);
  }
  EXPECT_EQ(probe.stored.size(), std::size(cases));  // one event per update
}

TEST_F(CoreSettingsUpdates, SliderSweepStoresEveryStep) {
  EventProbe probe;
  // Dividing afresh at each step keeps rounding errors from adding up, so step 5 gives exactly 0.5
  // and step 10 exactly 1.
  for (int step = 0; step <= 10; ++step) sm->UpdateVolume(static_cast<float>(step) / 10.0f);
  ASSERT_EQ(probe.stored.size(), 11u);
  // rfind with position 0 can match only at the start, which makes this a prefix test. Entry 5 is
  // the raise of step 5.
  EXPECT_EQ(probe.stored[5].rfind(R"({"volume":0.5,)", 0), 0u);
  EXPECT_EQ(Stored().rfind(R"({"volume":1.0,)", 0), 0u);
}

TEST_F(CoreSettingsUpdates, GraphicsLogsBeforeSavingAndRaising) {
  EventProbe probe;
  sm->UpdateGraphics(GraphicsQuality::High);
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{"Graphics applied: High"}));
  // One line is already logged at the raise and the stored text already holds the new value, so
  // the order is apply, save, raise.
  EXPECT_EQ(probe.logSizes, (std::vector<size_t>{1}));
  EXPECT_NE(probe.stored.at(0).find(R"("graphics":2)"), std::string::npos);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(CoreSettingsUpdates, VolumeRaisesTheEventBeforeTheSoundLimitsChange) {
  std::vector<float> limitSeen;
  // Volume goes the other way round from graphics: a listener that reads the sound limits during
  // this event still gets the old value, here 1.0 while 0.4 is being set.
  SettingsManager::OnSettingsUpdated.Get().Add([&] { limitSeen.push_back(vehicle::Settings().maxCrashSoundVolume); });
  sm->UpdateVolume(0.4f);
  // Has to come before UpdateMusic, which raises the event too and would add a second entry.
  EXPECT_EQ(limitSeen, (std::vector<float>{1.0f}));
  EXPECT_FLOAT_EQ(vehicle::Settings().maxCrashSoundVolume, 0.4f);
  sm->UpdateMusic(0.1f);
  EXPECT_FLOAT_EQ(vehicle::Settings().maxCrashSoundVolume, 0.4f);  // music takes no part
}

TEST_F(CoreSettingsUpdates, TiltSwitchesToGyro) {
  EventProbe probe;
  sm->UpdateGameController(GameControllerType::Tilt);
  EXPECT_EQ(vehicle::Settings().controlMode, vehicle::TouchControlMode::Gyro);
  EXPECT_EQ(world.LogLines(), (std::vector<std::string>{ControllerLine(vehicle::TouchControlMode::Gyro)}));
  EXPECT_EQ(probe.logSizes, (std::vector<size_t>{1}));  // the mode is applied before the save raises
  EXPECT_NE(probe.stored.at(0).find(R"("gameController":2)"), std::string::npos);
}

// A change the store refuses (another program's lock) is an error the run sees: the
// setting still applies, listeners still hear of it, and the store keeps its failure.
TEST_F(CoreSettingsUpdates, UnsavedChangeIsAnErrorAndStillApplies) {
  EventProbe probe;
  // Taken after SetUp, so the launch could still save its defaults. It is declared in the test
  // body and so ends before the fixture's world closes.
  support::StoreWriteLock lock(world.dataDir() / "prefs.sqlite");
  sm->UpdateVolume(0.4f);
  EXPECT_FLOAT_EQ(sm->CurrentSettings().volume, 0.4f);
  EXPECT_FLOAT_EQ(vehicle::Settings().maxCrashSoundVolume, 0.4f);
  EXPECT_EQ(probe.logSizes.size(), 1u);
  const auto errors = world.LogLines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Settings not saved: ")) << errors[0];
  // The store's own failure text names the key that could not be written, apart from the line in
  // the log.
  EXPECT_NE(world->prefs().failure().find(kKey), std::string::npos);
}

TEST_F(CoreSettingsUpdates, LaterManagerDestroysItselfWithoutLoading) {
  EventProbe probe;
  auto late = coretest::MakeSettingsManager();
  // The second manager's destruction waits for the end of a frame, so its handle is tested after
  // one. No raise and no log line means that it neither loaded nor applied anything.
  world.Frames(1);
  EXPECT_FALSE(late);
  EXPECT_EQ(SettingsManager::Instance.Get(), sm);
  EXPECT_TRUE(probe.stored.empty());
  EXPECT_TRUE(world.LogLines().empty());
}

// Every member off its default: the golden text, read back whole through the field list the
// stored record shares with the defaults asset.
TEST(CoreSettingsRecord, FieldListRoundTripsEveryMember) {
  game::SettingsData s;
  s.volume = 0.7f;
  s.music = 0.25f;
  s.graphics = GraphicsQuality::High;
  s.gameController = GameControllerType::Tilt;
  s.debugMode = true;
  const std::string golden = R"({"volume":0.7,"music":0.25,"graphics":2,"gameController":2,"debugMode":true})";
  EXPECT_EQ(engine::ToJson(s), golden);
  const auto back = engine::FromJson<game::SettingsData>(golden);
  // Stops the test before the dereference below if the text was not accepted.
  ASSERT_TRUE(back.value);
  EXPECT_EQ(*back.value, s);
  const auto asset = engine::FromJson<game::SettingsScriptableObject>(golden);
  ASSERT_TRUE(asset.value);
  EXPECT_EQ(game::SettingsData(*asset.value), s);
}

}  // namespace
