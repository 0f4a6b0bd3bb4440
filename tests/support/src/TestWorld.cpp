#include "support/TestWorld.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "racer-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
const char* LevelName(engine::LogLevel l) {
  switch (l) {
    case engine::LogLevel::Info: return "info";
    case engine::LogLevel::Warning: return "warning";
    case engine::LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

TestWorld::TestWorld(engine::WorldConfig config) : temp_(std::make_unique<TempDir>()) {
  dataDir_ = temp_->path();
  config.dataDir = dataDir_;
  config.clock = engine::ClockMode::Fixed;
  world_ = std::make_unique<engine::World>(std::move(config));
  scope_ = std::make_unique<engine::WorldScope>(*world_);
  if (std::getenv("RACER_TEST_LOG"))
    world_->log().SetSink([](const engine::LogEntry& e) { std::cerr << "[" << LevelName(e.level) << "] " << e.text << "\n"; });
}

TestWorld::TestWorld(engine::WorldConfig config, const std::filesystem::path& dataDir) : dataDir_(dataDir) {
  config.dataDir = dataDir_;
  config.clock = engine::ClockMode::Fixed;
  world_ = std::make_unique<engine::World>(std::move(config));
  scope_ = std::make_unique<engine::WorldScope>(*world_);
  if (std::getenv("RACER_TEST_LOG"))
    world_->log().SetSink([](const engine::LogEntry& e) { std::cerr << "[" << LevelName(e.level) << "] " << e.text << "\n"; });
}

TestWorld::~TestWorld() {
  {
    engine::WorldScope inside(*world_);
    world_.reset();
  }
  scope_.reset();
}

void TestWorld::Frames(int n) { world_->RunFrames(n); }
void TestWorld::Seconds(float s) { world_->RunSeconds(s); }
bool TestWorld::Until(const std::function<bool()>& done, int maxFrames) { return world_->RunUntil(done, maxFrames); }

std::vector<std::string> TestWorld::LogLines() const {
  std::vector<std::string> out;
  for (const auto& e : world_->log().entries()) out.push_back(e.text);
  return out;
}

std::vector<std::string> TestWorld::LogLines(engine::LogLevel level) const { return world_->log().Lines(level); }

bool TestWorld::Logged(const std::string& text) const { return world_->log().Contains(text); }

void StepAll(const std::vector<TestWorld*>& worlds, int frames) {
  for (int i = 0; i < frames; ++i)
    for (auto* w : worlds) w->world().Step();
}

}  // namespace support
