#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/World.h"
#include "racer/Options.h"

namespace racer {

struct ResultRow {
  std::string position, name, time, reward;
};

struct RoundReport {
  int exitCode = 1;
  std::string failure;       // what went wrong when exitCode is not 0
  bool nameEntered = false;  // the name panel was filled in (first launch)
  std::string playerName;
  int map = 0;
  std::int64_t coinsBefore = 0;
  std::int64_t coinsAfter = 0;
  std::vector<ResultRow> results;
};

// One single-player round with no window and no person: boot, main menu (entering a name
// on a first launch), mode choice, set-up, the race driven by the autopilot, the result
// rows and the reward, and back to the main menu. Log lines go to `out` as they happen,
// then the result table.
RoundReport RunHeadlessRound(const RoundOptions& options, std::ostream& out);

// The world of one run of the game with these options.
engine::WorldConfig GameConfig(const RoundOptions& options, engine::ClockMode clock);
// Prints the world's log lines to `out` as they happen ("warning: ", "error: " prefixes).
void PrintLogTo(engine::World& world, std::ostream& out);
// The result rows of a round under their column heads, then the coins before and after.
void PrintResultTable(std::ostream& out, const RoundReport& report);

}  // namespace racer
