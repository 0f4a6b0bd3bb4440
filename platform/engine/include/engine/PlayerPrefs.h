#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// Key/value text store in one SQLite table. Every write is committed before it returns,
// so a value survives a crash.
class PlayerPrefsStore {
 public:
  explicit PlayerPrefsStore(std::filesystem::path file);
  ~PlayerPrefsStore();
  PlayerPrefsStore(const PlayerPrefsStore&) = delete;
  PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

  bool HasKey(std::string_view key);
  std::string GetString(std::string_view key, std::string_view fallback = "");
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void Save();

 private:
  void Open();
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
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
