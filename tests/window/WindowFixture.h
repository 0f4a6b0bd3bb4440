#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "racer/ScriptedPlayer.h"
#include "racer/WindowGame.h"
#include "support/TestWorld.h"
#include "ui/Canvas.h"

namespace windowtest {

// Sets (or, with null, unsets) an environment variable for a scope and restores it.
class DriverScope {
 public:
  DriverScope(const char* variable, const char* value);
  ~DriverScope();
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;

 private:
  std::string variable_;
  std::string previous_;
  bool had_;
};

// The game in a window of the dummy video driver (no display needed; unlike the offscreen
// one it loads no GL libraries) with silent audio, on the fixed clock.
class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the game; the font from `fontFolder`.
  void Open(const std::filesystem::path& fontFolder = ui::Font::DefaultFolder());

  DriverScope video_{"SDL_VIDEODRIVER", "dummy"};
  DriverScope audio_{"SDL_AUDIODRIVER", "dummy"};
  support::TempDir data_;
  std::ostringstream log_;
  std::unique_ptr<racer::WindowGame> game_;
  std::unique_ptr<racer::ScriptedPlayer> player_;
};

// Distinct pixel values inside a rectangle of a frame: glyph text is smoothed into many
// shades, blocks give two.
int Shades(const ui::Frame& frame, engine::Rect r);

}  // namespace windowtest
