#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <stdexcept>

#include "engine/World.h"

namespace engine {

namespace {
std::string StoreName(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  return name && *name ? name : "the preference store";
}

[[noreturn]] void ThrowFrom(sqlite3* db) {
  throw StoreError("preference store " + StoreName(db) + ": " + sqlite3_errmsg(db));
}

// One prepared statement, finalised on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) ThrowFrom(db);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void Bind(int i, std::string_view v) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(stmt_, i, v.data() ? v.data() : "", static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // True for a row, false when done; any other result is an error, never "no such key".
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    ThrowFrom(sqlite3_db_handle(stmt_));
  }
  std::string Column(int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};
}  // namespace

PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path file) : file_(std::move(file)) { Open(); }

PlayerPrefsStore::~PlayerPrefsStore() {
  if (db_) sqlite3_close(db_);
}

void PlayerPrefsStore::Fail(const std::string& what) {
  if (db_) sqlite3_close(db_);  // the destructor does not run for a constructor that throws
  db_ = nullptr;
  throw StoreError("cannot open the preference store " + file_.string() + ": " + what);
}

void PlayerPrefsStore::Open() {
  if (sqlite3_open(file_.c_str(), &db_) != SQLITE_OK) Fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  Check();  // before anything writes to the file
  // Every write is its own committed transaction, synced to disk before it returns.
  const char* setup =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
  char* err = nullptr;
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    Fail(msg);
  }
}

// A damaged store that SQLite still opens would hand out damaged values; refuse it whole.
void PlayerPrefsStore::Check() {
  std::string verdict;
  try {
    Statement s(db_, "PRAGMA integrity_check(1)");
    verdict = s.Step() ? s.Column(0) : "no verdict";
  } catch (const StoreError&) {
    if (sqlite3_errcode(db_) == SQLITE_BUSY) Fail("it is locked by another program");
    verdict = sqlite3_errmsg(db_);
  }
  if (verdict != "ok")
    Fail("the store is damaged (" + verdict +
         "); it was left as it is. Move it out of the data folder to start afresh");
}

void PlayerPrefsStore::WriteFailed(std::string_view key, const std::exception& e) {
  std::string what = "\"" + std::string(key) + "\" not saved: " + e.what();
  if (failure_.empty()) failure_ = what;
  throw StoreError(what);
}

bool PlayerPrefsStore::HasKey(std::string_view key) {
  Statement s(db_, "SELECT 1 FROM prefs WHERE key = ?1");
  s.Bind(1, key);
  return s.Step();
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view fallback) {
  Statement s(db_, "SELECT value FROM prefs WHERE key = ?1");
  s.Bind(1, key);
  if (s.Step()) return s.Column(0);
  return std::string(fallback);
}

void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
  try {
    Statement s(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    s.Bind(1, key);
    s.Bind(2, value);
    s.Step();
  } catch (const StoreError& e) {
    WriteFailed(key, e);
  }
}

void PlayerPrefsStore::DeleteKey(std::string_view key) {
  try {
    Statement s(db_, "DELETE FROM prefs WHERE key = ?1");
    s.Bind(1, key);
    s.Step();
  } catch (const StoreError& e) {
    WriteFailed(key, e);
  }
}

void PlayerPrefsStore::Save() {
  // Writes are already durable; fold the write-ahead log into the file.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

namespace PlayerPrefs {
bool HasKey(std::string_view key) { return World::Current().prefs().HasKey(key); }
std::string GetString(std::string_view key, std::string_view fallback) {
  return World::Current().prefs().GetString(key, fallback);
}
void SetString(std::string_view key, std::string_view value) { World::Current().prefs().SetString(key, value); }
void DeleteKey(std::string_view key) { World::Current().prefs().DeleteKey(key); }
void Save() { World::Current().prefs().Save(); }
}  // namespace PlayerPrefs

}  // namespace engine
