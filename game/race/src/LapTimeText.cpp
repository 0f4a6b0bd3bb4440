#include "race/LapTimeText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

std::string LapTimeText(double seconds) {
  const double scaled = seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
  // A clock that never started (or garbage) must not overflow the conversion.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
  std::int64_t ms = 0;
  if (std::isfinite(scaled) && std::fabs(scaled) < kLimit) ms = static_cast<std::int64_t>(scaled);
  const std::int64_t minutes = ms / 60000 % 60;
  const std::int64_t secs = ms / 1000 % 60;
  const std::int64_t millis = ms % 1000;
  // Written in place: the HUD asks for it every frame.
  std::array<char, 32> text{};
  char* out = text.data();
  char* const end = text.data() + text.size();
  for (const std::int64_t part : {minutes, secs, millis}) {
    if (out != text.data()) *out++ = ':';
    out = std::to_chars(out, end, part).ptr;
  }
  return {text.data(), out};
}

}  // namespace game
