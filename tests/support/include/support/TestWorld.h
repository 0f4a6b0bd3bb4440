#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"

namespace support {

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A world with the fixed clock and its own data folder, current for the object's lifetime
// (or while it steps); when it closes, the newest test world still open becomes current,
// whatever order they close in. The log is captured, not printed; set RACER_TEST_LOG=1 to print.
class TestWorld {
 public:
  explicit TestWorld(engine::WorldConfig config = {});
  // Reuses a data folder (a "restart" of the game on the same device).
  TestWorld(engine::WorldConfig config, const std::filesystem::path& dataDir);
  ~TestWorld();

  engine::World& world() { return *world_; }
  engine::World* operator->() { return world_.get(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  void Frames(int n);
  void Seconds(float s);
  bool Until(const std::function<bool()>& done, int maxFrames = 100000);
  // Info/warning/error lines in order.
  std::vector<std::string> LogLines() const;
  std::vector<std::string> LogLines(engine::LogLevel level) const;
  bool Logged(const std::string& text) const;

 private:
  std::unique_ptr<TempDir> temp_;
  std::filesystem::path dataDir_;
  void Open(engine::WorldConfig config);
  std::unique_ptr<engine::World> world_;
};

// Steps several worlds in turn, one frame each, on this thread.
void StepAll(const std::vector<TestWorld*>& worlds, int frames = 1);

}  // namespace support
