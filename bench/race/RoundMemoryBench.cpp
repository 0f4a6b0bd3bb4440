// Peak resident memory of a whole headless round, measured on the real `racer` program run
// as a child process. The kernel carries the spawning process's peak into the child's, so
// the figure is the larger of the two: this benchmark's own peak is printed beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Peak resident KB of one `racer --headless` round on `map`, or -1 when it did not exit 0.
long RoundPeakKb(const std::string& map, const std::filesystem::path& dataDir) {
  std::vector<std::string> args{RACER_PROGRAM, "--headless", "--data-dir",  dataDir.string(),
                                "--map",       map,          "--opponents", "7",
                                "--laps",      "3",          "--seed",      "1"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_HeadlessRoundPeakMemory(benchmark::State& state, std::string map) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("racer-round-memory-" + std::to_string(getpid()));
  long peakKb = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    peakKb = RoundPeakKb(map, dataDir);
    if (peakKb < 0) {
      state.SkipWithError("the headless round did not finish");
      break;
    }
  }
  std::filesystem::remove_all(dataDir);
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["bench_peak_rss_mb"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}

const int registered = [] {
  for (const char* map : {"CityMap", "SnowMap", "ForestMap", "DesertMap"})
    benchmark::RegisterBenchmark((std::string("BM_HeadlessRoundPeakMemory/") + map).c_str(), BM_HeadlessRoundPeakMemory,
                                 std::string(map))
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  return 0;
}();

}  // namespace
