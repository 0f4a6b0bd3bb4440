// The game. For now it boots an empty world and runs a few frames.
#include <iostream>

#include "engine/Engine.h"

int main() {
  engine::World world;
  world.log().SetSink([](const engine::LogEntry& e) { std::cout << e.text << "\n"; });
  world.RunFrames(60);
  std::cout << "racer: " << world.clock().frameCount() << " frames\n";
  return 0;
}
