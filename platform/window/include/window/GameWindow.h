#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ui/Canvas.h"

namespace window {

// The desktop window the game is shown in: a resizable window whose picture is the
// rendered screen scaled to fit (pointer positions come back in screen units).
class GameWindow {
 public:
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Null with the reason in `error` when there is no display to open it on.
  static std::unique_ptr<GameWindow> Open(const std::string& title, int width, int height, std::string& error);

  // The next pending event; false when there is none.
  bool Poll(SDL_Event& event);
  void Present(const ui::Frame& frame);
  // Waits out the rest of the display's frame when presenting does not wait for it.
  void Pace();

  SDL_Window* sdlWindow() const { return window_; }
  int refreshRate() const { return refreshRate_; }

 private:
  GameWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  int refreshRate_ = 60;
  bool vsync_ = false;
  Uint64 nextFrame_ = 0;
};

// Writes a frame as a PNG file; false when it could not be written.
bool WritePng(const ui::Frame& frame, const std::filesystem::path& path);

}  // namespace window
