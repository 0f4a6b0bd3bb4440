// Network traffic of a real online race: 3 players and 5 AI cars at 60 Hz between full
// game worlds on the in-process network. Reports the bytes each peer sends and receives per
// second of racing (up and down together; the budget is 12 KB/s per peer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "RaceFixture.h"

namespace {

constexpr double kMeasuredSeconds = 20;

void BM_OnlineRaceBytesPerPeer(benchmark::State& state) {
  net::LinkConditions link;
  if (state.range(0) == 1) link.latency = 0.030, link.jitter = 0.040;
  double worst = 0, mean = 0;
  for (auto _ : state) {
    racetest::OnlineRaceGame game(link, 53);
    game.Start({3, 8, true, 3, 1});
    if (!game.Until([&] { return game.AllInRace() && game.AllPlaying(); }, racetest::kStartFrames)) {
      state.SkipWithError("the race never started");
      return;
    }
    game.DriveAll();
    game.Step(120);
    std::vector<std::uint64_t> start;
    const auto bytes = [&](size_t i) {
      return game.peer(i).Run([&] {
        const auto& s = game.peer(i).runner->Stats();
        return s.bytesSent + s.bytesReceived;
      });
    };
    for (size_t i = 0; i < game.size(); ++i) start.push_back(bytes(i));
    game.Step(static_cast<int>(kMeasuredSeconds * 60));
    worst = mean = 0;
    for (size_t i = 0; i < game.size(); ++i) {
      const double perSecond = static_cast<double>(bytes(i) - start[i]) / kMeasuredSeconds;
      worst = std::max(worst, perSecond);
      mean += perSecond / static_cast<double>(game.size());
    }
  }
  state.counters["worst_KBps"] = worst / 1024;
  state.counters["mean_KBps"] = mean / 1024;
  state.counters["budget_KBps"] = 12;
}
// 0: no faults; 1: 50 ms +- 20 ms one way.
BENCHMARK(BM_OnlineRaceBytesPerPeer)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
