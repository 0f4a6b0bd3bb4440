#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/World.h"
#include "racer/Options.h"
#include "ui/Canvas.h"
#include "ui/Font.h"
#include "window/AudioMixer.h"
#include "window/GameWindow.h"
#include "window/InputRouter.h"
#include "window/RaceView.h"

namespace racer {

// The game in its window: each frame takes the window's events through the toolkit's
// input, steps the world (fixed steps inside, on the world's clock), updates the sound
// and draws the screen.
class WindowGame {
 public:
  // Boots the game in a new window. Null, with the reason in `error`, without a display.
  // A missing font (in `fontFolder`) or sound device only warns.
  static std::unique_ptr<WindowGame> Open(engine::WorldConfig config, std::ostream& log, std::string& error,
                                          const std::filesystem::path& fontFolder = ui::Font::DefaultFolder());

  // One frame; false once the window was closed or the game quit.
  bool Frame();

  engine::World& world() { return world_; }
  window::GameWindow& gameWindow() { return *window_; }
  window::AudioMixer& audio() { return audio_; }
  // The picture shown by the last frame.
  const ui::Frame& frame() const { return frame_; }

 private:
  WindowGame(engine::WorldConfig config, std::unique_ptr<window::GameWindow> window);
  void Bind();

  engine::World world_;
  std::unique_ptr<window::GameWindow> window_;
  window::InputRouter input_;
  window::AudioMixer audio_;
  window::RaceView view_;
  ui::Frame frame_;
  bool closed_ = false;
};

// The interactive game until the window closes, it quits or `stop` returns true; the log
// goes to `out`. Without a display: one line on `err` and exit code 2.
int RunWindowed(const RoundOptions& options, std::ostream& out, std::ostream& err, bool (*stop)());

}  // namespace racer
