#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/GameData.h"

namespace racer {

// An online round: host or join a named session on a racer-cloud service.
struct OnlineOptions {
  enum class Role { Host, Join };
  Role role = Role::Host;
  std::string cloudHost;
  std::uint16_t cloudPort = 0;
  std::string session;
  std::string password;
  int players = 2;     // the host starts once this many are in the lobby
  std::string region;  // empty: the first region listed
  std::string name;    // empty: the stored name
};

// Command-line choices of one run; unset race choices keep what the set-up panel offers.
struct RoundOptions {
  bool headless = false;
  std::filesystem::path dataDir;
  std::optional<int> map;  // a map's build index
  std::optional<int> laps;
  std::optional<int> opponents;
  std::optional<int> start;  // 1-based grid slot; the set-up panel keeps it within the opponents
  std::optional<game::Difficulty> difficulty;
  std::uint32_t seed = 1;
  std::optional<OnlineOptions> online;
};

struct ParsedOptions {
  std::optional<RoundOptions> options;  // none when `error` is set or help was asked for
  std::string error;
  bool help = false;
};

// The arguments after the program name.
ParsedOptions ParseOptions(std::span<const std::string_view> args);
std::string Usage();
// The per-user data folder: $XDG_DATA_HOME/racer, else ~/.local/share/racer.
std::filesystem::path DefaultDataDir();
// Creates the data folder when missing. Empty when it can be used, else the reason.
std::string PrepareDataDir(const std::filesystem::path& dir);

}  // namespace racer
