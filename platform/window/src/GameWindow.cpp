/*
 * Shows finished frames in an SDL window and hands out its events. Open sets up video, window and
 * renderer in that order, and the destructor undoes them in reverse, also when Open gives up
 * halfway. Each turn of the caller's loop can Poll events, Present a frame and then call Pace,
 * which sleeps only if the renderer does not wait for the display itself. WritePng stands apart
 * and saves a frame in the same packed RGB layout.
 */
#include "window/GameWindow.h"

#include <stb/stb_image_write.h>

#include <string_view>

#include "QuietStderr.h"

namespace window {
namespace {

// SDL falls back to drivers that show nothing when there is no display; those count only
// when asked for by name (tests, scripted runs).
bool ShowsNothingUnasked(const char* driver) {
  if (!driver) return true;
  const std::string_view name(driver);
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !(asked && name == asked);
}

}  // namespace

GameWindow::~GameWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GameWindow> GameWindow::Open(const std::string& title, int width, int height, std::string& error) {
  {
    // The inner block ends the silence right after the driver search, so later messages reach
    // stderr again.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
  }
  if (ShowsNothingUnasked(SDL_GetCurrentVideoDriver())) {
    // No GameWindow exists yet to do this in its destructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display found (DISPLAY or WAYLAND_DISPLAY is not set)";
    return nullptr;
  }
  // From here an early return destroys the object, which frees what was made so far and shuts
  // video down. The constructor is private, so make_unique cannot be used.
  std::unique_ptr<GameWindow> w(new GameWindow());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  // Asks what the renderer really does, as the software fallback was not asked for vsync; Pace
  // relies on the answer.
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // The screen keeps its layout size and is scaled into the window, bars where the shape
  // differs; the renderer maps pointer positions back into screen units.
  SDL_RenderSetLogicalSize(w->renderer_, width, height);
  // SDL reads this hint when a texture is created, so it must be set before the first Present.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_DisplayMode mode{};
  // SDL reports 0 for an unknown rate; keeping the default 60 then also keeps Pace from dividing
  // by zero.
  if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate > 0) w->refreshRate_ = mode.refresh_rate;
  return w;
}

bool GameWindow::Poll(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

void GameWindow::Present(const ui::Frame& frame) {
  // The texture is kept between frames and made anew only when the frame size changes.
  if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    textureWidth_ = frame.width;
    textureHeight_ = frame.height;
  }
  if (!texture_) return;
  SDL_UpdateTexture(texture_, nullptr, frame.rgb.data(), frame.width * 3);
  // The clear paints the bars beside the picture black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void GameWindow::Pace() {
  if (vsync_) return;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 interval = frequency / static_cast<Uint64>(refreshRate_);
  const Uint64 now = SDL_GetPerformanceCounter();
  // Deadlines advance by whole intervals, so one late frame is made up by a shorter wait. With
  // 1,000,000 ticks per second at 60 Hz the interval is 16666: a deadline of 100000 reached at
  // 104000 moves to 116666, and the wait is 12 ms.
  if (nextFrame_ == 0 || now > nextFrame_ + interval) nextFrame_ = now;  // after a stall, start afresh
  nextFrame_ += interval;
  if (nextFrame_ > now) SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000 / frequency));
}

bool WritePng(const ui::Frame& frame, const std::filesystem::path& path) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  return stbi_write_png(path.string().c_str(), frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3) != 0;
}

}  // namespace window
