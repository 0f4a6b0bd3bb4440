/*
 * Tests sharing, which here means copying files into a share folder, either all of them or none.
 * The outcome comes through a callback that may not run inside the call and must have run after
 * one more frame. The fixture's Share helper checks that timing and keeps the outcome for the
 * tests, which then look at the folder. Sharing is unsupported until a folder is set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "sharesheet/ShareSheet.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using sharesheet::ShareSheet;

namespace {

class SharesheetShare : public ::testing::Test {
 protected:
  support::TestWorld world;
  // Members are initialised in the order declared, so world has to stay above this one. Only the
  // path is made here, not the folder.
  fs::path folder = world.dataDir() / "shared";
  // Empty until the callback runs, which keeps "not reported" apart from "failed".
  std::optional<bool> result;
  std::thread::id resultThread;

  fs::path MakeFile(const std::string& name, const std::string& content) {
    const fs::path p = world.dataDir() / name;
    std::ofstream(p) << content;
    return p;
  }
  void Share(std::vector<std::string> paths) {
    // The callback writes to the fixture through this, so it has to run while the fixture is
    // alive.
    ShareSheet::Share(std::move(paths), [this](bool ok) {
      result = ok;
      resultThread = std::this_thread::get_id();
    });
    EXPECT_FALSE(result.has_value()) << "reported inside the share call";
    world.Frames(1);
  }
  static std::string Read(const fs::path& p) {
    // A file that cannot be opened reads as "", so compare with text that is not empty.
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SharesheetShare, UnsupportedWithoutAShareFolder) {
  EXPECT_FALSE(ShareSheet::IsSupported());
  // The file does exist, so the missing folder is the only reason left to fail.
  Share({MakeFile("shot.jpeg", "x").string()});
  EXPECT_EQ(result, false);
}

TEST_F(SharesheetShare, CopiesEveryFileAndReportsSuccessOnTheMainThread) {
  ShareSheet::SetShareFolder(folder);
  ASSERT_TRUE(ShareSheet::IsSupported());
  Share({MakeFile("a.jpeg", "first").string(), MakeFile("b.jpeg", "second").string()});
  EXPECT_EQ(result, true);
  EXPECT_EQ(resultThread, std::this_thread::get_id());
  EXPECT_EQ(Read(folder / "a.jpeg"), "first");
  EXPECT_EQ(Read(folder / "b.jpeg"), "second");
}

TEST_F(SharesheetShare, FailsAndSharesNothingUnlessEveryFileCopies) {
  struct Case {
    const char* name;
    // A function, not a list, so that a case's files are made only when its turn comes.
    std::function<std::vector<std::string>()> paths;
  };
  const Case cases[] = {
      {"missing file", [this] { return std::vector<std::string>{(world.dataDir() / "none.jpeg").string()}; }},
      {"second file missing",
       [this] {
         return std::vector<std::string>{MakeFile("ok.jpeg", "x").string(), (world.dataDir() / "none.jpeg").string()};
       }},
      {"a folder", [this] { return std::vector<std::string>{world.dataDir().string()}; }},
      {"nothing", [] { return std::vector<std::string>{}; }},
      {"same name twice",
       [this] {
         // Two different files with one name would both land on dup.jpeg in the share folder, and
         // one would be lost.
         fs::create_directories(world.dataDir() / "other");
         const auto second = world.dataDir() / "other" / "dup.jpeg";
         std::ofstream(second) << "2";
         return std::vector<std::string>{MakeFile("dup.jpeg", "1").string(), second.string()};
       }},
  };
  ShareSheet::SetShareFolder(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The helper expects no result before the frame, so the last case's outcome has to go first.
    result.reset();
    Share(c.paths());
    EXPECT_EQ(result, false);
    // A failed share may leave an empty folder behind, or none.
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
  }
}

TEST_F(SharesheetShare, AFailedShareKeepsWhatWasSharedBefore) {
  ShareSheet::SetShareFolder(folder);
  fs::create_directories(folder / "b.jpeg" / "inside");  // in the way of the second file
  // The first file could be copied without trouble and only the second fails, so this shows that
  // the first is not left replaced.
  std::ofstream(folder / "a.jpeg") << "earlier";
  Share({MakeFile("a.jpeg", "new").string(), MakeFile("b.jpeg", "x").string()});
  EXPECT_EQ(result, false);
  EXPECT_EQ(Read(folder / "a.jpeg"), "earlier");
  EXPECT_TRUE(fs::is_directory(folder / "b.jpeg"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  // The earlier a.jpeg and the b.jpeg folder. A third entry would be a leftover of the failed
  // share.
  EXPECT_EQ(left.size(), 2u);
}

TEST_F(SharesheetShare, EachWorldHasItsOwnShareFolder) {
  ShareSheet::SetShareFolder(folder);
  // The static calls answer for the newest world, which has no folder set.
  support::TestWorld other;
  EXPECT_FALSE(ShareSheet::IsSupported());
}

}  // namespace
