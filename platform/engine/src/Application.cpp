#include "engine/Application.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "engine/World.h"

namespace engine {

namespace Application {
std::filesystem::path persistentDataPath() {
  const auto& dir = World::Current().config().dataDir;
  if (!dir.empty()) std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path contentPath() {
  const auto& dir = World::Current().config().contentDir;
  return dir.empty() ? std::filesystem::path(RACER_CONTENT_DIR) : dir;
}

void Quit() { World::Current().quitRequested = true; }
}  // namespace Application

namespace SystemInfo {
std::string deviceUniqueIdentifier() {
  static const char kKey = 0;
  auto& id = World::Current().Static<std::string>(&kKey);
  if (!id.empty()) return id;
  const auto file = Application::persistentDataPath() / "device-id";
  if (std::ifstream in(file); in) std::getline(in, id);
  if (id.size() == 32) return id;
  // A device id is random once per install; the world's seeded generator would repeat it
  // across devices, so this one comes from the system.
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  id.clear();
  for (int i = 0; i < 32; ++i) id += kHex[rd() % 16];
  const auto tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << id << '\n';
  }
  std::filesystem::rename(tmp, file);
  return id;
}
}  // namespace SystemInfo

namespace Screen {
int width() { return World::Current().config().screenWidth; }
int height() { return World::Current().config().screenHeight; }
}  // namespace Screen

std::string NewGuid() {
  if (const auto* world = World::CurrentOrNull(); world && world->config().guidSource)
    return world->config().guidSource();
  // From the system, not the world's seeded generator: the same race set-up would give
  // the same name on every launch, and names must not repeat.
  thread_local std::random_device entropy;
  std::uniform_int_distribution<int> hex(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string g;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) g += '-';
    int v = hex(entropy);
    if (i == 12) v = 4;            // version 4
    if (i == 16) v = 8 | (v & 3);  // variant 10xx
    g += kHex[v];
  }
  return g;
}

namespace Random {
int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(World::Current().rng());
}
float Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(World::Current().rng());
}
float value() { return Range(0.0f, 1.0f); }
void InitState(std::uint32_t seed) { World::Current().rng().seed(seed); }
}  // namespace Random

}  // namespace engine
