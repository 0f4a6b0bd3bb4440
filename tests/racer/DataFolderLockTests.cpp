#include <gtest/gtest.h>

#include <sstream>

#include "racer/DataFolderLock.h"
#include "racer/HeadlessRound.h"
#include "support/TestWorld.h"

namespace {

// While one game holds the folder, a second is refused with the folder named; the
// first one's round is stored; after it ends the folder is free again.
TEST(RacerDataFolderLock, SecondGameOnOneFolderIsRefused) {
  support::TempDir dir;
  std::string error;
  auto first = racer::DataFolderLock::Acquire(dir.path(), error);
  ASSERT_TRUE(first) << error;

  std::string refused;
  EXPECT_FALSE(racer::DataFolderLock::Acquire(dir.path(), refused));
  EXPECT_NE(refused.find(dir.path().string()), std::string::npos) << refused;
  EXPECT_NE(refused.find("already using"), std::string::npos) << refused;

  racer::RoundOptions options;
  options.headless = true;
  options.dataDir = dir.path();
  options.laps = 1;
  options.opponents = 1;
  std::ostringstream out;
  const auto round = racer::RunHeadlessRound(options, out);
  EXPECT_EQ(round.exitCode, 0) << out.str();

  first.reset();
  std::string again;
  EXPECT_TRUE(racer::DataFolderLock::Acquire(dir.path(), again)) << again;

  std::ostringstream next;
  const auto later = racer::RunHeadlessRound(options, next);
  EXPECT_EQ(later.coinsBefore, round.coinsAfter) << "the first game's reward was stored";
}

TEST(RacerDataFolderLock, FolderThatCannotHoldALockIsNamed) {
  support::TempDir dir;
  std::string error;
  EXPECT_FALSE(racer::DataFolderLock::Acquire(dir.path() / "missing", error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
