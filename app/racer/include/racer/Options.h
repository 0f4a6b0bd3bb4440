#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/GameData.h"

namespace racer {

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
