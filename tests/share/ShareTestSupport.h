#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "share/ShareManager.h"
#include "support/TestWorld.h"

namespace sharetest {

inline engine::WorldConfig SmallScreen() {
  engine::WorldConfig config;
  config.screenWidth = 64;
  config.screenHeight = 36;
  return config;
}

inline constexpr const char* kFixedGuid = "0a1b2c3d-0000-4000-8000-00000000abcd";

// A small screen whose captures all take one known GUID, so a test can name the file ahead.
inline engine::WorldConfig SmallScreenWithKnownNames() {
  engine::WorldConfig config = SmallScreen();
  config.guidSource = [] { return std::string(kFixedGuid); };
  return config;
}

// The name every capture takes in a world made with SmallScreenWithKnownNames.
inline std::string NextCaptureName() { return std::string("RaceResult_") + kFixedGuid + ".jpeg"; }

inline std::vector<std::filesystem::path> Captures(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("RaceResult_")) out.push_back(entry.path());
  return out;
}

inline bool LoggedPrefix(const support::TestWorld& world, const std::string& prefix) {
  for (const auto& line : world.LogLines())
    if (line.starts_with(prefix)) return true;
  return false;
}

}  // namespace sharetest
