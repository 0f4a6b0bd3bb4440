/*
 * Implements ways to make storage fail in tests: a held write lock, a tiny disk, a changed byte
 * and a child process with fewer rights.
 */
#include "support/StoreFaults.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace support {

StoreWriteLock::StoreWriteLock(const std::filesystem::path& file) {
  // IMMEDIATE takes the write lock now instead of at the first write.
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
      sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. The destructor does
    // not run after a throw here.
    const std::string err = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error("cannot lock " + file.string() + ": " + err);
  }
}

StoreWriteLock::~StoreWriteLock() {
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

SmallDisk::SmallDisk(int kilobytes) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "racer-disk-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
  mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detaching works even while files are open, and must come before the folder is removed.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Call only when mounted() is true; otherwise this fills the disk that holds the temporary folder.
// Flushing each block makes a full disk show at once.
void SmallDisk::Fill() const {
  std::ofstream out(path_ / "filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
}

void FlipStoredText(const std::filesystem::path& file, const std::string& text) {
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string all(bytes.begin(), bytes.end());
  const auto at = all.find(text);
  if (at == std::string::npos) throw std::runtime_error(text + " not found in " + file.string());
  // Opening with in and out keeps the rest of the file; out alone would empty it.
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(at));
  out.put(static_cast<char>(all[at] ^ 0x01));
}

// Exit status 125 means the rights could not be dropped, 124 that `body` threw, and 128 plus the
// signal number that the child was killed, so 137 for signal 9. `body` should avoid these values.
int InChildProcess(const std::function<int()>& body, bool unprivileged) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int status = 125;
    // The group goes first: once the user is changed, the right to change it is gone.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(status);
    try {
      status = body();
    } catch (...) {
      status = 124;
    }
    // Leaves without running the exit handlers or flushing the buffers copied from the parent.
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace support
