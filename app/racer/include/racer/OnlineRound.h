#pragma once
#include <iosfwd>

#include "racer/HeadlessRound.h"
#include "racer/Options.h"

namespace racer {

// One online round on a racer-cloud service, on the wall clock, through the real menus and
// lobby: the host opens the session and starts once every expected player is in and ready,
// a joiner waits until the session is listed and joins it; the autopilot drives. Prints the
// result table and the coin change; exit code 0 once every player's row is in, 1 when a
// step timed out (the report says which).
RoundReport RunOnlineRound(const RoundOptions& options, std::ostream& out);

}  // namespace racer
