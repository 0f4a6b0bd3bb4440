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

// The name the next capture will take: the GUID that the world's generator gives next.
inline std::string NextCaptureName(engine::World& world) {
  const auto saved = world.rng();
  const std::string name = "RaceResult_" + engine::NewGuid() + ".jpeg";
  world.rng() = saved;
  return name;
}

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
