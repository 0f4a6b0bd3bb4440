// The game in a window until it is closed or interrupted; --headless plays one round by
// itself without one.
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "racer/DataFolderLock.h"
#include "racer/HeadlessRound.h"
#include "racer/OnlineRound.h"
#include "racer/Options.h"
#include "racer/WindowGame.h"

namespace {

// Written by the signal handler and read through the callback given to RunWindowed.
std::atomic<bool> interrupted{false};

void OnSignal(int) { interrupted = true; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const racer::ParsedOptions parsed = racer::ParseOptions(args);
  if (parsed.help) {
    std::cout << racer::Usage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "racer: " << parsed.error << "\n" << racer::Usage();
    return 2;
  }
  if (const std::string error = racer::PrepareDataDir(parsed.options->dataDir); !error.empty()) {
    std::cerr << "racer: " << error << "\n";
    return 2;
  }
  std::string lockError;
  // Has to stay a named variable of main: the lock lasts as long as this object, and every mode
  // below runs inside its lifetime.
  const auto lock = racer::DataFolderLock::Acquire(parsed.options->dataDir, lockError);
  if (!lock) {
    std::cerr << "racer: " << lockError << "\n";
    return 2;
  }
  // Tested before headless, so an online round is played when both are set.
  if (parsed.options->online) return racer::RunOnlineRound(*parsed.options, std::cout).exitCode;
  if (parsed.options->headless) return racer::RunHeadlessRound(*parsed.options, std::cout).exitCode;
  // Installed only for the window game, which polls the flag. The two rounds above never look at
  // it, so there an interrupt keeps its default effect and ends the process.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return racer::RunWindowed(*parsed.options, std::cout, std::cerr, [] { return interrupted.load(); });
}
