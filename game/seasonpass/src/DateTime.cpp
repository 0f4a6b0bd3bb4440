/*
 * Parses fixed-form date-time text and supplies the current local time. ParseDateTime checks the
 * layout, then the digits, then the calendar and clock ranges. LocalClock::Now prefers the current
 * world's source and otherwise shifts the system clock by the device's UTC offset.
 */
#include "seasonpass/DateTime.h"

#include <charconv>
#include <ctime>

#include "engine/World.h"

namespace game::SeasonPassModule {
namespace {

const engine::WorldStatic<LocalClock::Source> kSource;

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, size_t pos, size_t digits) {
  if (pos + digits > text.size()) return std::nullopt;
  int value = 0;
  const char* first = text.data() + pos;
  const auto [end, ec] = std::from_chars(first, first + digits, value);
  // from_chars stops at the first character it cannot use, so "1x" yields 1 with end one short and
  // is refused.
  if (ec != std::errc{} || end != first + digits) return std::nullopt;
  return value;
}

bool SeparatorsAt(std::string_view text) {
  // The length test comes first so that the fixed indexes stay inside the text.
  return text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':';
}

DateTime DeviceNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is the offset east of UTC in seconds: at UTC+2 it is 7200, so 10:00 UTC becomes
  // 12:00.
  return DateTime{now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff)};
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
  if (!SeparatorsAt(text)) return std::nullopt;
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // ok() refuses dates such as 30 February; a leap second written as 60 is refused too.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return DateTime{std::chrono::local_days{date}} + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
         std::chrono::seconds(*second);
}

DateTime LocalClock::Now() {
  const auto& source = kSource.Get();
  return source ? source() : DeviceNow();
}

void LocalClock::SetSource(Source source) { kSource.Set(std::move(source)); }

}  // namespace game::SeasonPassModule
