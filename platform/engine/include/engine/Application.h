#pragma once
#include <filesystem>
#include <string>

namespace engine {

namespace Application {
// The current world's persistent data folder (created on first use).
std::filesystem::path persistentDataPath();
std::filesystem::path contentPath();
void Quit();
}  // namespace Application

namespace SystemInfo {
// Stable for a data folder: made once and kept in it.
std::string deviceUniqueIdentifier();
}  // namespace SystemInfo

namespace Screen {
int width();
int height();
}  // namespace Screen

// A new random GUID in its 8-4-4-4-12 hex form, from system entropy (or the world's
// guidSource when one is set).
std::string NewGuid();

// Random numbers from the current world's seeded generator.
namespace Random {
// Integer in [minInclusive, maxExclusive); min when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [min, max].
float Range(float min, float max);
float value();
void InitState(std::uint32_t seed);
}  // namespace Random

}  // namespace engine
