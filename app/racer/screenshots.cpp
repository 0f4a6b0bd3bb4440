// Plays into a race by itself in a window and writes PNGs of the main menu, the garage,
// a race and its results into the folder given: pictures for the README.
#include <filesystem>
#include <iostream>
#include <string>

#include "racer/HeadlessRound.h"
#include "racer/ScriptedPlayer.h"
#include "racer/WindowGame.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: racer-screenshots DATA_DIR OUT_DIR\n";
    return 2;
  }
  racer::RoundOptions options;
  options.dataDir = argv[1];
  options.laps = 1;
  const std::filesystem::path out = argv[2];
  if (const std::string error = racer::PrepareDataDir(options.dataDir); !error.empty()) {
    std::cerr << "racer-screenshots: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  std::string error;
  // The fixed clock: every run clicks through the same frames.
  auto game = racer::WindowGame::Open(racer::GameConfig(options, engine::ClockMode::Fixed), std::cout, error);
  if (!game) {
    std::cerr << "racer-screenshots: cannot open a window (" << error << ")\n";
    return 2;
  }
  racer::ScriptedPlayer player(*game);
  const std::string failure = player.Tour([&](const std::string& name) {
    const auto file = out / (name + ".png");
    if (!window::WritePng(game->frame(), file)) return false;
    std::cout << "racer-screenshots: wrote " << file.string() << "\n";
    return true;
  });
  if (!failure.empty()) {
    std::cerr << "racer-screenshots: " << failure << "\n";
    return 1;
  }
  return 0;
}
