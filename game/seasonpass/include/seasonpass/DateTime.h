#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace game::SeasonPassModule {

// A local wall-clock date and time. Compared by ticks, whatever zone it was meant in.
using DateTime = std::chrono::local_time<std::chrono::system_clock::duration>;

// "YYYY-MM-DDTHH:MM:SS"; none when the text is not a valid date-time of that form.
std::optional<DateTime> ParseDateTime(std::string_view text);

// The local date and time: the device clock, unless a source is set for the current world
// (tests pin the date that way).
class LocalClock {
 public:
  using Source = std::function<DateTime()>;
  static DateTime Now();
  // An empty source goes back to the device clock.
  static void SetSource(Source source);
};

}  // namespace game::SeasonPassModule
