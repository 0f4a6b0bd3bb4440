#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CarRig.h"
#include "content/tracks/TrackBuilder.h"
#include "content/tracks/TrackData.h"
#include "support/TestWorld.h"

namespace {

// One frame of a race already under way: eight AI cars of mixed top speeds on a track, with
// its walls; per iteration one frame (physics steps, AI, car models).
void BM_EightCarFieldFrame(benchmark::State& state) {
  const auto name = content::tracks::kTrackNames[static_cast<size_t>(state.range(0))];
  support::TestWorld world;
  const auto track = content::tracks::LoadTrack(name);
  content::tracks::BuildTrack(track);
  std::vector<vehicle_rig::Car> cars;
  for (int i = 0; i < 8; ++i) {
    const auto& slot = track.startSlots[static_cast<size_t>(i)];
    cars.push_back(vehicle_rig::MakeCar(slot.position, slot.rotation, "Car" + std::to_string(i)));
    cars.back().controller->gears.back().maxSpeed = 120.0f + 40.0f * static_cast<float>(i);
  }
  world.Frames(1);
  for (auto& car : cars) vehicle_rig::MakeAI(car);
  world.Seconds(5);

  for (auto _ : state) world->Step();
  state.SetLabel(std::string(name));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EightCarFieldFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
