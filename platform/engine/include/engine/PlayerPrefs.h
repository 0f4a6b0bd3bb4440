#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// A store that cannot be opened, read or written; the text names the store file.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Key/value text store in one SQLite table. Every write is committed before it returns,
// so a value survives a crash. A store that fails its integrity check is refused when it
// is opened and left as it is; a write waits a bounded time for another writer's lock.
class PlayerPrefsStore {
 public:
  static constexpr int kBusyTimeoutMs = 2000;

  explicit PlayerPrefsStore(std::filesystem::path file);
  ~PlayerPrefsStore();
  PlayerPrefsStore(const PlayerPrefsStore&) = delete;
  PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

  bool HasKey(std::string_view key);
  std::string GetString(std::string_view key, std::string_view fallback = "");
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void Save();

  const std::filesystem::path& file() const { return file_; }
  // What the first failed write did not store, naming the store; empty while all were stored.
  const std::string& failure() const { return failure_; }

 private:
  void Open();
  void Check();
  [[noreturn]] void Fail(const std::string& what);
  [[noreturn]] void WriteFailed(std::string_view key, const std::exception& e);
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string failure_;
};

// The current world's store, as game code calls it.
namespace PlayerPrefs {
bool HasKey(std::string_view key);
std::string GetString(std::string_view key, std::string_view fallback = "");
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
