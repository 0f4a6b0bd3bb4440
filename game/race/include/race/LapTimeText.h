#pragma once
#include <string>

namespace game {

// "minutes:seconds:milliseconds" without leading zeros; whole hours and days are dropped.
// Used by the lap clock and the result rows of both modes.
std::string LapTimeText(double seconds);

}  // namespace game
