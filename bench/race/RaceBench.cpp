// A whole headless single-player race on the fixed step: 8 cars, 3 laps, every car driven
// by the AI driver (the local car by the player's autopilot, through its on-screen controls).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RaceSetup.h"
#include "content/race/RaceScenes.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "race/RaceManagement.h"
#include "race/SceneInitializer.h"
#include "race/Vehicle.h"
#include "racer/Autopilot.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"

namespace {

// This thread's CPU time: on a shared machine it leaves out the time other work held the core.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The finishing order as car registration indices with race times, so that a change to the
// simulation can be checked against the results it gave before.
std::string FinishingOrder(const game::RaceManagement& manager) {
  std::vector<std::pair<double, std::size_t>> times;
  for (std::size_t i = 0; i < manager.vehicles.size(); ++i)
    if (const auto& v = manager.vehicles[i]) times.emplace_back(v->totalTime, i);
  std::sort(times.begin(), times.end());
  std::string out;
  for (const auto& [time, index] : times) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s%zu:%.2f", out.empty() ? "" : " ", index, time);
    out += entry;
  }
  return out;
}

void BM_SinglePlayerRace(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  double simulated = 0, wall = 0, cpu = 0;
  std::int64_t frames = 0, finished = 0;
  std::string order;
  for (auto _ : state) {
    state.PauseTiming();
    engine::WorldConfig config;
    config.buildList = race_rig::RaceBuildList();
    support::TestWorld w(config);
    auto& data = race_rig::AddGameManager();
    data.playerCount = 8;
    data.laps = 3;
    data.playerPos = 4;
    data.difficulty = game::Difficulty::Hard;
    engine::SceneManager::LoadScene(map);
    w.Frames(2);
    auto manager = game::RaceManagement::instance.Get();
    racer::Autopilot::TakeOver();
    const double simStart = engine::Time::time();
    const int frameStart = engine::Time::frameCount();
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadSeconds();
    w.Until([&] { return manager->finishers() == 8; }, 60 * 900);
    const double c1 = ThreadSeconds();
    const auto t1 = std::chrono::steady_clock::now();

    state.PauseTiming();
    wall += std::chrono::duration<double>(t1 - t0).count();
    cpu += c1 - c0;
    simulated += engine::Time::time() - simStart;
    frames += engine::Time::frameCount() - frameStart;
    finished += manager->finishers();
    order = FinishingOrder(*manager);
    state.ResumeTiming();
  }
  state.SetLabel(order);
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["us_per_frame"] = wall * 1e6 / static_cast<double>(frames);
  state.counters["cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["finishers"] = static_cast<double>(finished) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SinglePlayerRace)
    ->Arg(content::kCityMapIndex)
    ->Arg(content::kSnowMapIndex)
    ->Arg(content::kForestMapIndex)
    ->Arg(content::kDesertMapIndex)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
