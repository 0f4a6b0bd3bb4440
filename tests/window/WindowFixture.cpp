/*
 * Runs the game in a test window and measures what it draws. The driver variables are set while
 * the fixture is constructed, so they are in place before Open creates the game and then a
 * scripted player bound to it. TearDown drops both, yet SDL itself stays up until the whole run
 * ends.
 */
#include "WindowFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "racer/HeadlessRound.h"

namespace windowtest {
namespace {

// SDL's own parts (events, timers) stay up between tests and are shut once at the end.
class SdlShutdown : public ::testing::Environment {
 public:
  void TearDown() override { SDL_Quit(); }
};

// GoogleTest owns the environment.
[[maybe_unused]] const auto* const kSdlShutdown = ::testing::AddGlobalTestEnvironment(new SdlShutdown);

}  // namespace

DriverScope::DriverScope(const char* variable, const char* value) : variable_(variable) {
  const char* before = std::getenv(variable);
  had_ = before != nullptr;
  // Copied before the variable changes, since setenv or unsetenv may invalidate the pointer getenv
  // returned.
  if (had_) previous_ = before;
  if (value)
    setenv(variable, value, 1);
  else
    unsetenv(variable);
}

DriverScope::~DriverScope() {
  // A variable that was set but empty comes back empty, not unset.
  if (had_)
    setenv(variable_.c_str(), previous_.c_str(), 1);
  else
    unsetenv(variable_.c_str());
}

void WindowSession::SetUp() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

void WindowSession::TearDown() {
  // The player was built on *game_, so it goes first.
  player_.reset();
  game_.reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void WindowSession::Open(const std::filesystem::path& fontFolder) {
  racer::RoundOptions options;
  options.dataDir = data_.path();
  std::string error;
  game_ = racer::WindowGame::Open(racer::GameConfig(options, engine::ClockMode::Fixed), log_, error, fontFolder);
  // On failure this leaves only Open; the test body continues with player_ null.
  ASSERT_TRUE(game_) << error;
  player_ = std::make_unique<racer::ScriptedPlayer>(*game_);
}

int Shades(const ui::Frame& frame, engine::Rect r) {
  std::set<int> seen;
  // A rectangle reaching past the top or left edge counts only its part on the frame.
  for (int y = std::max(0, static_cast<int>(r.y)); y < static_cast<int>(r.y + r.height) && y < frame.height; ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < static_cast<int>(r.x + r.width) && x < frame.width; ++x) {
      // Rows are packed, three values per pixel: at width 10, x=2, y=1 starts at (10+2)*3 = 36.
      const auto* px = &frame.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                   static_cast<std::size_t>(x)) *
                                  3];
      seen.insert(px[0] << 16 | px[1] << 8 | px[2]);
    }
  return static_cast<int>(seen.size());
}

}  // namespace windowtest
