#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "racer/WindowGame.h"

namespace racer {

// Plays a window game with synthetic window events, as a person at the mouse and keyboard
// would: the events go through the window's queue and the toolkit's input like real ones.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(WindowGame& game) : game_(game) {}

  // Runs frames until `done` holds; false when `maxFrames` ran out or the window closed.
  bool Until(const std::function<bool()>& done, int maxFrames);
  void Frames(int n);

  // The screen rectangle of the named control that is shown and on top at its centre;
  // none when no such control is reachable.
  std::optional<engine::Rect> Find(const std::string& name);
  // Moves to, presses and releases on the named control; false when it cannot be reached.
  bool Click(const std::string& name);
  void ClickAt(engine::Vec2 point);
  void Type(const std::string& text);
  void Key(SDL_Keycode key, bool down);

  // Main menu (entering a name on a first launch), garage, single-player set-up, a race
  // and its results; `shot` takes a picture of each ("main-menu", "garage", "race",
  // "results"). Empty when it got through, else what went wrong.
  std::string Tour(const std::function<bool(const std::string& name)>& shot);

  // Where the game is (on the current world).
  static bool InMainMenu();
  static bool Racing();
  static bool Finished();

 private:
  void Push(SDL_Event event);
  WindowGame& game_;
};

}  // namespace racer
