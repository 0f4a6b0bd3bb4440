#pragma once
#include <charconv>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// A world's log: recent lines are kept (tests read them) and every line is passed to an
// optional sink. The history is bounded so a long interactive session does not grow without
// end: past the limit the oldest quarter is dropped.
class Logger {
 public:
  static constexpr size_t kDefaultHistory = 20000;

  void Write(LogLevel level, std::string text);
  void SetHistoryLimit(size_t lines) { limit_ = lines < 4 ? 4 : lines; }
  size_t dropped() const { return dropped_; }  // lines no longer in the history
  const std::vector<LogEntry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  void SetSink(std::function<void(const LogEntry&)> sink) { sink_ = std::move(sink); }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  // Texts of the entries at `level`, in order.
  std::vector<std::string> Lines(LogLevel level) const;

 private:
  std::vector<LogEntry> entries_;
  size_t limit_ = kDefaultHistory;
  size_t dropped_ = 0;
  std::function<void(const LogEntry&)> sink_;
};

// The game's log calls, writing to the current world's log.
namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

// Text forms used in log lines: plain decimal numbers, bools as "True"/"False",
// floats in their shortest round-trip form.
inline std::string Str(std::string_view s) { return std::string(s); }
inline std::string Str(const std::string& s) { return s; }
inline std::string Str(const char* s) { return s; }
inline std::string Str(bool b) { return b ? "True" : "False"; }
inline std::string Str(char c) { return std::string(1, c); }
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string Str(T v) { return std::to_string(v); }
template <std::floating_point T>
std::string Str(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

// "a, b, c": names listed in a log line.
inline std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// "{0} and {1}" style formatting with positional arguments converted by Str.
template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  const std::string parts[] = {std::string(), Str(args)...};
  std::string out;
  out.reserve(fmt.size() + 16);
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '{') {
      size_t close = fmt.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        size_t idx = 0;
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (fmt[k] < '0' || fmt[k] > '9') {
            digits = false;
            break;
          }
          idx = idx * 10 + static_cast<size_t>(fmt[k] - '0');
        }
        if (digits && idx < sizeof...(A)) {
          out += parts[idx + 1];
          i = close;
          continue;
        }
      }
    }
    out += fmt[i];
  }
  return out;
}

}  // namespace engine
