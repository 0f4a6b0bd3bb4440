/*
 * Checks that closing test worlds in either order leaves a live one current, and that the logger
 * bounds its history without hiding lines from its sink.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

namespace {

TEST(EngineHarness, WorldsClosedInAnyOrderLeaveALiveOneCurrent) {
  for (const bool firstClosesFirst : {true, false}) {
    SCOPED_TRACE(firstClosesFirst ? "first closes first" : "last closes first");
    auto first = std::make_unique<support::TestWorld>();
    auto second = std::make_unique<support::TestWorld>();
    auto& closing = firstClosesFirst ? first : second;
    auto& staying = firstClosesFirst ? second : first;
    closing.reset();
    // Closing the world opened last must hand the role back to the older one, and closing the
    // older one must not take it from the newer.
    EXPECT_EQ(engine::World::CurrentOrNull(), &staying->world());
    staying.reset();
    EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
  }
}

}  // namespace

namespace {

// A long session keeps its recent lines and forgets the oldest, while the sink sees every one.
TEST(EngineLog, HistoryIsBoundedAndKeepsTheNewestLines) {
  engine::Logger log;
  log.SetHistoryLimit(100);
  int sunk = 0;
  log.SetSink([&](const engine::LogEntry&) { ++sunk; });
  for (int i = 0; i < 1000; ++i) log.Write(engine::LogLevel::Info, "line " + std::to_string(i));
  EXPECT_EQ(sunk, 1000);
  EXPECT_LE(log.entries().size(), 100u);
  EXPECT_EQ(log.entries().back().text, "line 999");
  EXPECT_TRUE(log.Contains("line 950"));
  EXPECT_FALSE(log.Contains("line 0"));
  EXPECT_EQ(log.dropped() + log.entries().size(), 1000u);
}

}  // namespace
