#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace racer {

// One game process per data folder: each process reads the balance once and writes its
// whole record back, so a second one would lose the other's rewards. The lock is held on
// a file in the folder for this object's lifetime and goes with the process.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "racer.lock";

  // The folder's lock, or none with `error` naming the folder and why.
  static std::optional<DataFolderLock> Acquire(const std::filesystem::path& dir, std::string& error);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace racer
