#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "racer/Options.h"

namespace racertest {

// The options a command line of these words gives.
inline racer::ParsedOptions Parse(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> v(args);
  return racer::ParseOptions(v);
}

}  // namespace racertest
