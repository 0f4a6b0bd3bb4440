/*
 * Turns command-line arguments into a RoundOptions value or a one-line error, and supplies the
 * usage text and the data folder. ParseOptions walks the arguments once, left to right, and hands
 * each value to a small parser that answers with an empty optional, or a text saying what was
 * expected, when it cannot take it; the first problem ends the walk. Online options gather in a
 * separate OnlineOptions, which is copied into the result only when --online was seen. Rules that
 * span several options are checked after the walk, so their order on the command line does not
 * matter.
 */
#include "racer/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace racer {
namespace {

// Takes the text only when all of it is one number. from_chars skips no spaces, knows no leading
// plus and reports overflow through ec, and the ptr test refuses leftovers: "3" gives 3, but "3x",
// " 3" and "+3" give none.
template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for bytes outside ASCII.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<int> MapId(std::string_view text) {
  using game::MapSceneIndex;
  // Empty when the text is a name; an empty optional equals no int, so then only the name
  // comparison can match.
  const auto number = Number<int>(text);
  for (const auto map :
       {MapSceneIndex::CityMap, MapSceneIndex::SnowMap, MapSceneIndex::ForestMap, MapSceneIndex::DesertMap})
    if (Lower(text) == Lower(game::Str(map)) || number == static_cast<int>(map)) return static_cast<int>(map);
  return std::nullopt;
}

// Both ends count as inside: with 1 to 3, "3" passes while "0" and "4" give none, as does a number
// too large for int.
std::optional<int> InRange(std::string_view text, int lo, int hi) {
  const auto n = Number<int>(text);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}

std::optional<std::pair<std::string, std::uint16_t>> HostAndPort(std::string_view text) {
  // Splits at the last colon, so "a:b:80" gives host "a:b" and port 80. ":80" has no host and "a:"
  // no port, so both are refused; 65536 fails because it does not fit 16 bits.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto port = Number<std::uint16_t>(text.substr(colon + 1));
  if (!port || *port == 0) return std::nullopt;
  return std::make_pair(std::string(text.substr(0, colon)), *port);
}

// Keep this list in step with the branches of TakeOnline. A name listed here without a branch
// there would be accepted and its value dropped, since TakeOnline falls through to null.
bool IsOnlineOption(std::string_view arg) {
  return arg == "--online" || arg == "--cloud" || arg == "--session" || arg == "--password" || arg == "--players" ||
         arg == "--region" || arg == "--name";
}

// Applies one online option; what the value should have been, or null when it was taken.
const char* TakeOnline(OnlineOptions& online, std::string_view arg, std::string_view value) {
  if (arg == "--online") {
    if (value == "host")
      online.role = OnlineOptions::Role::Host;
    else if (value == "join")
      online.role = OnlineOptions::Role::Join;
    else
      return "host or join";
  } else if (arg == "--cloud") {
    const auto address = HostAndPort(value);
    if (!address) return "HOST:PORT";
    online.cloudHost = address->first;
    online.cloudPort = address->second;
  } else if (arg == "--session") {
    if (value.empty()) return "a session name";
    online.session = value;
  } else if (arg == "--password") {
    // Unlike the session name, an empty password is accepted.
    online.password = value;
  } else if (arg == "--players") {
    const auto n = InRange(value, 2, 8);
    if (!n) return "a number from 2 to 8";
    online.players = *n;
  } else if (arg == "--region") {
    if (value.empty()) return "a region code";
    online.region = Lower(value);
  } else if (arg == "--name") {
    if (value.empty()) return "a player name";
    online.name = value;
  }
  return nullptr;
}

// Returns the first conflict, or an empty string. The early return matters: options.online is
// dereferenced below and is filled only when `online` is true.
std::string CheckOnline(const RoundOptions& options, bool online) {
  if (!online) return {};
  if (!options.headless) return "--online needs --headless";
  if (options.online->cloudHost.empty()) return "--online needs --cloud HOST:PORT";
  if (options.online->session.empty()) return "--online needs --session NAME";
  // The session decides these: an online race has no set opponents, start or difficulty.
  if (options.opponents) return "--opponents does not apply to an online round";
  if (options.start) return "--start does not apply to an online round";
  if (options.difficulty) return "--difficulty does not apply to an online round";
  // A host may name a map, and --laps and --seed pass for either role.
  if (options.map && options.online->role == OnlineOptions::Role::Join)
    return "--map is the host's choice; a joiner races on the session's map";
  return {};
}

}  // namespace

// The limits in this text are written out by hand; change them together with the ranges in
// ParseOptions and TakeOnline. The default folder is worked out from the current environment on
// each call.
std::string Usage() {
  return "usage: racer [--headless] [--data-dir DIR] [--map ID] [--laps N] [--opponents N]\n"
         "             [--start N] [--difficulty Easy|Medium|Hard] [--seed N]\n"
         "  --headless      play one single-player round without a window, then exit\n"
         "  --data-dir DIR  preferences and screenshots (default " +
         DefaultDataDir().string() +
         ")\n"
         "  --map ID        CityMap (1), SnowMap (2), ForestMap (3) or DesertMap (5)\n"
         "  --laps N        1 to 3\n"
         "  --opponents N   1 to 9\n"
         "  --start N       start position 1 to 9, at most the number of opponents\n"
         "  --difficulty D  Easy, Medium or Hard\n"
         "  --seed N        random seed, 0 to 4294967295\n"
         "online round (with --headless):\n"
         "  racer --headless --online host|join --cloud HOST:PORT --session NAME [--password P]\n"
         "        [--players N] [--region CODE] [--name NAME]\n"
         "  --players N     2 to 8; the host starts when this many players are in the lobby\n";
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset, so the next choice is tried.
  // XDG_DATA_HOME=/d gives /d/racer; without it, HOME=/home/u gives /home/u/.local/share/racer.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "racer";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "racer";
  return std::filesystem::current_path() / "racer-data";
}

// An empty string means the folder exists and a file could be created in it.
std::string PrepareDataDir(const std::filesystem::path& dir) {
  const auto refused = [&](const std::string& why) {
    return "cannot use the data folder '" + dir.string() + "': " + why;
  };
  std::error_code ec;
  // The return value is also false when the folder already exists, so only ec tells a failure.
  std::filesystem::create_directories(dir, ec);
  if (ec) return refused(ec.message());
  if (!std::filesystem::is_directory(dir, ec)) return refused("not a folder");
  // Preferences and screenshots are written there; find out now rather than mid-round.
  const auto probe = dir / ".racer-write-check";
  // The temporary stream closes at the end of this condition, before the probe file is removed. A
  // failed removal is ignored.
  if (!std::ofstream(probe)) return refused("not writable");
  std::filesystem::remove(probe, ec);
  return {};
}

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
  ParsedOptions parsed;
  RoundOptions options;
  options.dataDir = DefaultDataDir();
  // parsed.options is assigned only at the very end, so a failed parse carries the message and
  // none of the values read so far.
  const auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  OnlineOptions online;
  bool onlineSeen = false;
  std::string_view onlineOnly;  // an online option given without --online
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Help ends the walk at once, but only if nothing before it failed: "--help --laps 9" shows
    // help, "--laps 9 --help" reports the bad value.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return parsed;
    }
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    const bool onlineOption = IsOnlineOption(arg);
    const bool takesValue = onlineOption || arg == "--data-dir" || arg == "--map" || arg == "--laps" ||
                            arg == "--opponents" || arg == "--start" || arg == "--difficulty" || arg == "--seed";
    if (!takesValue) return fail("unknown option '" + std::string(arg) + "'");
    if (i + 1 >= args.size()) return fail("option " + std::string(arg) + " needs a value");
    // The next argument is the value whatever it looks like, so "--seed --help" is a bad seed and
    // not a call for help.
    const std::string_view value = args[++i];
    const auto bad = [&](const char* expected) {
      return fail("bad value '" + std::string(value) + "' for " + std::string(arg) + ": expected " + expected);
    };
    if (onlineOption) {
      if (const char* expected = TakeOnline(online, arg, value)) return bad(expected);
      onlineSeen = onlineSeen || arg == "--online";
      // Remembers the latest such option, to name it in the error after the loop; --online may
      // still follow.
      if (arg != "--online") onlineOnly = arg;
      continue;
    }
    if (arg == "--data-dir") {
      if (value.empty()) return bad("a folder");
      options.dataDir = std::filesystem::path(value);
    } else if (arg == "--map") {
      // The optional is assigned and tested in one step, here and below. A repeated option
      // overwrites the earlier one: "--laps 1 --laps 3" gives 3.
      if (!(options.map = MapId(value))) return bad("CityMap, SnowMap, ForestMap, DesertMap or 1, 2, 3, 5");
    } else if (arg == "--laps") {
      if (!(options.laps = InRange(value, 1, 3))) return bad("a number from 1 to 3");
    } else if (arg == "--opponents") {
      if (!(options.opponents = InRange(value, 1, 9))) return bad("a number from 1 to 9");
    } else if (arg == "--start") {
      if (!(options.start = InRange(value, 1, 9))) return bad("a number from 1 to 9");
    } else if (arg == "--difficulty") {
      if (!(options.difficulty = game::ParseDifficulty(value))) return bad("Easy, Medium or Hard");
    } else if (arg == "--seed") {
      // The 32-bit type sets the range: 4294967296 overflows and "-1" does not parse as unsigned.
      const auto seed = Number<std::uint32_t>(value);
      if (!seed) return bad("a number from 0 to 4294967295");
      options.seed = *seed;
    }
  }
  if (!onlineSeen && !onlineOnly.empty())
    return fail("option " + std::string(onlineOnly) + " needs --online host|join");
  // Must come before CheckOnline, which reads the online settings through options.online.
  if (onlineSeen) options.online = online;
  if (std::string error = CheckOnline(options, onlineSeen); !error.empty()) return fail(std::move(error));
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace racer
