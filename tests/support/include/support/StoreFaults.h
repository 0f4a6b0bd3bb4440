#pragma once
#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;

namespace support {

// Another program's write lock on a store file, held for the object's lifetime.
class StoreWriteLock {
 public:
  explicit StoreWriteLock(const std::filesystem::path& file);
  ~StoreWriteLock();
  StoreWriteLock(const StoreWriteLock&) = delete;
  StoreWriteLock& operator=(const StoreWriteLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// A small tmpfs mounted on a fresh folder, unmounted with the object; `mounted()` is false
// where the process may not mount (the caller skips its test).
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }
  // Fills the disk with one file until a write fails.
  void Fill() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

// Changes the first stored copy of `text` in the file (the table's, not its key index's):
// the store still opens, but fails its integrity check.
void FlipStoredText(const std::filesystem::path& file, const std::string& text);

// Runs `body` in a child process, as an unprivileged user when this one is root (so that
// file modes bind), and gives back its exit status; `body`'s result is the status.
int InChildProcess(const std::function<int()>& body, bool unprivileged);

}  // namespace support
