/*
 * Implements the temporary folder and the test world that engine tests run in. Both constructors
 * settle the data folder and then call Open, which creates the world and makes it current. A
 * per-thread list of open worlds lets the destructor hand that role on, so a world must be closed
 * on the thread that opened it.
 */
#include "support/TestWorld.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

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

// Test worlds open on this thread, oldest first.
thread_local std::vector<TestWorld*> openWorlds;
}  // namespace

TestWorld::TestWorld(engine::WorldConfig config) : temp_(std::make_unique<TempDir>()) {
  dataDir_ = temp_->path();
  Open(std::move(config));
}

// temp_ stays null here, so the folder is left in place for the next world.
TestWorld::TestWorld(engine::WorldConfig config, const std::filesystem::path& dataDir) : dataDir_(dataDir) {
  Open(std::move(config));
}

void TestWorld::Open(engine::WorldConfig config) {
  // The folder and the clock mode override whatever the caller's config holds.
  config.dataDir = dataDir_;
  config.clock = engine::ClockMode::Fixed;
  world_ = std::make_unique<engine::World>(std::move(config));
  openWorlds.push_back(this);
  engine::WorldScope::Set(world_.get());
  // Only the variable's presence counts, so a value of 0 also prints.
  if (std::getenv("RACER_TEST_LOG"))
    world_->log().SetSink(
        [](const engine::LogEntry& e) { std::cerr << "[" << LevelName(e.level) << "] " << e.text << "\n"; });
}

TestWorld::~TestWorld() {
  {
    // The world is destroyed while it is current, so teardown code that asks for the current world
    // finds this one.
    engine::WorldScope inside(*world_);
    world_.reset();
  }
  std::erase(openWorlds, this);
  // With A opened before B, closing A leaves B current, and closing B then leaves none.
  engine::WorldScope::Set(openWorlds.empty() ? nullptr : &openWorlds.back()->world());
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

// Two worlds and two frames step as A, B, A, B.
void StepAll(const std::vector<TestWorld*>& worlds, int frames) {
  for (int i = 0; i < frames; ++i)
    for (auto* w : worlds) w->world().Step();
}

}  // namespace support
