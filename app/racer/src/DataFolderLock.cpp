/*
 * Holds an exclusive flock on a file in the data folder, with the open descriptor as the only
 * state. Acquire hands out an object only once the lock is taken, moves pass the descriptor on,
 * and the destructor closes it. The file itself stays in the folder, since its presence alone
 * locks nothing.
 */
#include "racer/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace racer {

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& dir, std::string& error) {
  const auto file = dir / kFileName;
  // Read access is enough for the lock, so a folder made by another user still works.
  const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot lock the data folder '" + dir.string() + "': " + std::strerror(errno);
    return std::nullopt;
  }
  // LOCK_NB makes a second process fail at once instead of waiting for the first to exit.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno, and the message depends on it.
    const int why = errno;
    close(fd);
    error = why == EWOULDBLOCK ? "another racer is already using the data folder '" + dir.string() +
                                     "'; close it first or choose another folder with --data-dir"
                               : "cannot lock the data folder '" + dir.string() + "': " + std::strerror(why);
    return std::nullopt;
  }
  return DataFolderLock(fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace racer
