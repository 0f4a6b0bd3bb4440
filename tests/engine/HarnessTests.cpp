#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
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
    EXPECT_EQ(engine::World::CurrentOrNull(), &staying->world());
    staying.reset();
    EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
  }
}

}  // namespace
