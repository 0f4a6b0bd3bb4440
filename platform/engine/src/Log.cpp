/*
 * Stores log entries up to a limit, passes each one to an optional sink, and searches what is
 * still held. The Debug calls write to the current world's log, so worlds in one process keep
 * separate entries.
 */
#include "engine/Log.h"

#include "engine/World.h"

namespace engine {

void Logger::Write(LogLevel level, std::string text) {
  // With a limit of 1000, the write that finds 1000 entries removes the oldest 250 and leaves 751.
  if (entries_.size() >= limit_) {
    // Dropping a quarter at a time keeps writes amortised constant.
    const auto drop = static_cast<std::ptrdiff_t>(limit_ / 4);
    entries_.erase(entries_.begin(), entries_.begin() + drop);
    dropped_ += static_cast<size_t>(drop);
  }
  entries_.push_back({level, std::move(text)});
  // Runs after storing, so the sink is given the entry as held in the log.
  if (sink_) sink_(entries_.back());
}

bool Logger::Contains(std::string_view text) const { return Count(text) > 0; }

// Matches the whole text, not a part of it, and no longer sees dropped entries.
int Logger::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.text == text) ++n;
  return n;
}

std::vector<std::string> Logger::Lines(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == level) out.push_back(e.text);
  return out;
}

namespace Debug {
void Log(std::string_view text) { World::Current().log().Write(LogLevel::Info, std::string(text)); }
void LogWarning(std::string_view text) { World::Current().log().Write(LogLevel::Warning, std::string(text)); }
void LogError(std::string_view text) { World::Current().log().Write(LogLevel::Error, std::string(text)); }
}  // namespace Debug

}  // namespace engine
