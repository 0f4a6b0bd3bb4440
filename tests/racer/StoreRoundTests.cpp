/*
 * Plays a good round to create a store, spoils that store, then plays again and checks that the
 * failure is reported and the stored data is left as it was. Faults in writing the reward are set
 * up around a round in a child process, two of them from inside the round when a chosen line is
 * printed. A store damaged beforehand is tested in the same process. The report, the printed text
 * and the file itself are all compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

#include "core/GameManager.h"
#include "engine/Json.h"
#include "engine/PlayerPrefs.h"
#include "racer/HeadlessRound.h"
#include "support/StoreFaults.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Map, laps, opponents and seed are the same for every round here, so two rounds on one folder
// differ in the state of the store and not in their set-up.
racer::RoundOptions Round(const fs::path& dir) {
  racer::RoundOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.map = 1;
  options.laps = 1;
  options.opponents = 1;
  options.seed = 7;
  return options;
}

// Round output that runs `action` once, when a line containing `trigger` is written.
class TriggerBuf : public std::stringbuf {
 public:
  TriggerBuf(std::string trigger, std::function<void()> action)
      : trigger_(std::move(trigger)), action_(std::move(action)) {}

 protected:
  // A single character can go straight into free buffer space without reaching any of these
  // overrides; the check on a flush catches text completed that way.
  int sync() override {
    Check();
    return 0;
  }
  // The base class writes first, so that the search sees the new text.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const auto written = std::stringbuf::xsputn(s, n);
    Check();
    return written;
  }
  int overflow(int c) override {
    const int r = std::stringbuf::overflow(c);
    Check();
    return r;
  }

 private:
  void Check() {
    // The whole text so far is searched, so a trigger written in pieces, such as "race on " and
    // then "map", is still found. The action is emptied before it is called, so output written by
    // the action itself cannot start it again.
    if (action_ && str().find(trigger_) != std::string::npos) std::exchange(action_, {})();
  }
  std::string trigger_;
  std::function<void()> action_;
};

std::int64_t StoredBalance(const fs::path& dir) {
  // A new world on the folder reads the value back from the store, which shows what was saved
  // rather than what a round reported.
  support::TestWorld w({}, dir);
  const auto j = engine::Json::parse(engine::PlayerPrefs::GetString(game::GameManager::kProgressKey));
  return j.at("DefaultCoin").get<std::int64_t>();
}

void MakeReadOnly(const fs::path& dir) {
  chmod(dir.c_str(), 0777);  // the lock and the output may still be written beside it
  // The prefix also takes in the files SQLite keeps beside a database, such as a journal or a
  // write-ahead log, whose names begin with the database's name.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("prefs.sqlite")) chmod(entry.path().c_str(), 0444);
}

enum class Fault { Locked, ReadOnly, FullDisk };

struct FaultCase {
  const char* name;
  Fault fault;
};

// A second round whose reward cannot be stored: it fails, names the store and what was
// not saved, never prints the unsaved balance, and the store keeps the first round's.
TEST(RacerStoreRound, RoundWhoseRewardIsNotStoredExitsNonZeroNamingTheStore) {
  // Locked and full disk strike during the round; read-only is in place before it starts.
  const FaultCase cases[] = {{"locked", Fault::Locked}, {"read-only", Fault::ReadOnly}, {"full disk", Fault::FullDisk}};
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir temp;
    std::optional<support::SmallDisk> disk;
    // The disk is made for the full-disk case alone, and stays empty otherwise, which the later
    // checks of it rely on. Where mounting is not possible, only this case is passed over; the
    // others still run.
    if (c.fault == Fault::FullDisk && !disk.emplace(1024).mounted()) {
      std::cout << "[  SKIPPED ] full disk: cannot mount a small disk here\n";
      continue;
    }
    // The store gets a folder of its own, apart from the output file, so a filled disk or a
    // changed mode on the store does not keep the output from being written.
    const fs::path dir = disk ? disk->path() : temp.path() / "data";
    std::ostringstream firstOut;
    const auto first = racer::RunHeadlessRound(Round(dir), firstOut);
    ASSERT_EQ(first.exitCode, 0) << first.failure << "\n" << firstOut.str();
    const fs::path store = dir / "prefs.sqlite";

    std::unique_ptr<support::StoreWriteLock> lock;
    // Does nothing for the read-only case, as there is neither a lock to take nor a disk to fill.
    const auto apply = [&] {
      if (c.fault == Fault::Locked) lock = std::make_unique<support::StoreWriteLock>(store);
      if (disk) disk->Fill();
    };
    if (c.fault == Fault::ReadOnly) MakeReadOnly(dir);
    const fs::path outFile = temp.path() / "round.txt";
    // Lets a process under another user create the output file here and reach the data folder
    // below.
    chmod(temp.path().c_str(), 0777);
    // The call gives back just an exit code, so the text and the failure message travel through
    // the file.
    const int exitCode = support::InChildProcess(
        [&] {
          TriggerBuf buf("race on map", apply);
          std::ostream out(&buf);
          const auto report = racer::RunHeadlessRound(Round(dir), out);
          // The stream is a temporary and closes here, so the file is complete before the child
          // returns.
          std::ofstream(outFile) << buf.str() << "\nfailure: " << report.failure << '\n';
          return report.exitCode;
        },
        c.fault == Fault::ReadOnly);
    std::ifstream in(outFile);
    const std::string output{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(exitCode, 0) << output;
    EXPECT_NE(output.find("failure: "), std::string::npos) << "the round ran to its end: " << output;
    // Taking the last "failure: " picks the line added after the round's own output, even if the
    // round printed the same words earlier.
    const auto failure = output.substr(output.rfind("failure: "));
    EXPECT_NE(failure.find(store.string()), std::string::npos) << failure;
    EXPECT_NE(failure.find("PlayerProgress"), std::string::npos) << "names what was not saved: " << failure;
    // A successful round prints this line, so its absence shows that the new balance was not
    // announced.
    EXPECT_EQ(output.find("Coins: "), std::string::npos) << "printed a balance that is not stored";

    // The fault must be lifted before the balance is read, because reading opens the store again:
    // the lock is dropped, the filler removed and the write permission restored.
    lock.reset();
    if (disk) fs::remove(dir / "filler");
    chmod(store.c_str(), 0644);
    EXPECT_EQ(StoredBalance(dir), first.coinsAfter);
  }
}

// A store that cannot be used is what the round blames, not the first control it presses.
TEST(RacerStoreRound, UnusableStoreIsNamedAtTheStart) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  // The first damage replaces the whole file with 8192 letters, so nothing of the database is
  // left; the second alters one stored text.
  const Case cases[] = {
      {"garbage", [](const fs::path& store) { std::ofstream(store, std::ios::trunc) << std::string(8192, 'g'); }},
      {"a stored key changed", [](const fs::path& store) { support::FlipStoredText(store, "PlayerProgress"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    std::ostringstream firstOut;
    // A good round has to come first, since it creates the store that is then damaged.
    ASSERT_EQ(racer::RunHeadlessRound(Round(dir.path()), firstOut).exitCode, 0) << firstOut.str();
    const fs::path store = dir.path() / "prefs.sqlite";
    c.damage(store);
    // Read after the damage and before the next round, so the comparison at the end covers that
    // round alone.
    std::ifstream before(store, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(before), {}};

    std::ostringstream out;
    const auto report = racer::RunHeadlessRound(Round(dir.path()), out);
    EXPECT_NE(report.exitCode, 0) << out.str();
    EXPECT_NE(report.failure.find(store.string()), std::string::npos) << report.failure;
    EXPECT_NE(report.failure.find("start afresh"), std::string::npos) << report.failure;
    std::ifstream after(store, std::ios::binary);
    // Byte for byte equality shows that the round neither repaired nor replaced the file it
    // refused.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes) << "the store was changed";
  }
}

}  // namespace
