/*
 * Keeps typed key-value preferences as rows of an SQLite file in the data folder. The typed
 * getters and setters turn values to and from text and go through Get and Set. Each operation
 * takes the one mutex and then asks Db for the connection, which is opened on first use and kept
 * for later calls. When the store cannot be opened, reads give the caller's default and writes do
 * nothing.
 */
#include "engine/platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
struct Store {
  std::mutex m;
  sqlite3* db = nullptr;
  std::string path;
};
Store& S() {
  static Store s;
  return s;
}

// Call with the store's mutex held; it is not recursive, so Db must not lock it itself. The path
// is compared on every call, so after Platform::SetPersistentDataPath names another folder the
// next operation closes the old file and opens the new one.
sqlite3* Db() {
  auto& s = S();
  // Inside the data folder, whatever its path ends with; the folder is made before the store opens.
  std::string want = Platform::PathInDataFolder("prefs.sqlite");
  if (s.db && s.path == want) return s.db;
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  if (sqlite3_open(want.c_str(), &s.db) != SQLITE_OK) {
    Debug::LogError("cannot open the preference store " + want + ": " + (s.db ? sqlite3_errmsg(s.db) : "?"));
    // SQLite usually hands back a handle even when opening fails: it carries the error message and
    // still has to be closed. With db null again, the next call retries.
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    return nullptr;
  }
  s.path = want;
  char* err = nullptr;
  // Runs once per opening and leaves existing rows alone. The key alone is the primary key, so a
  // key has one row whatever its kind.
  if (sqlite3_exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER, value TEXT)", nullptr,
                   nullptr, &err) != SQLITE_OK) {
    Debug::LogError(std::string("preference store: ") + (err ? err : "?"));
    sqlite3_free(err);
  }
  return s.db;
}

// kind: 0 int, 1 float, 2 string
bool Get(const std::string& key, int kind, std::string& out) {
  std::lock_guard lk(S().m);
  sqlite3* db = Db();
  if (!db) return false;
  sqlite3_stmt* st = nullptr;
  // The kind must match too: a key written by SetInt is not found by GetFloat, which then returns
  // its default.
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1, &st, nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, kind);
  bool found = false;
  if (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* v = sqlite3_column_text(st, 0);
    // Copied before the finalize below, because the text belongs to the statement. A NULL value
    // reads as an empty string.
    out = v ? reinterpret_cast<const char*>(v) : "";
    found = true;
  }
  sqlite3_finalize(st);
  return found;
}

void Set(const std::string& key, int kind, const std::string& value) {
  std::lock_guard lk(S().m);
  sqlite3* db = Db();
  if (!db) return;
  sqlite3_stmt* st = nullptr;
  // REPLACE drops the key's old row even if its kind differs: SetString("a", "x") after
  // SetInt("a", 3) leaves only the string. Each call commits by itself, so there is no separate
  // save step.
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &st,
                         nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, kind);
  sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) != SQLITE_DONE) Debug::LogError(std::string("preference store write: ") + sqlite3_errmsg(db));
  sqlite3_finalize(st);
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
  std::string v;
  if (!Get(key, 0, v)) return d;
  // std::stoi throws on text that is not a number or does not fit an int; both end in the default.
  try {
    return std::stoi(v);
  } catch (...) {
    return d;
  }
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, 0, std::to_string(value)); }
float PlayerPrefs::GetFloat(const std::string& key, float d) {
  std::string v;
  if (!Get(key, 1, v)) return d;
  try {
    return std::stof(v);
  } catch (...) {
    return d;
  }
}
// std::to_string writes six decimals, so 0.25 is stored as "0.250000".
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, 1, std::to_string(value)); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
  std::string v;
  // A stored empty string counts as found and is returned instead of `d`.
  return Get(key, 2, v) ? v : d;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, 2, value); }

// Ignores the kind, so it can be true for a key whose GetInt still returns the default.
bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard lk(S().m);
  sqlite3* db = Db();
  if (!db) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lk(S().m);
  sqlite3* db = Db();
  if (!db) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return;
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

// Only the rows go; the file, the table and the open connection stay.
void PlayerPrefs::DeleteAll() {
  std::lock_guard lk(S().m);
  sqlite3* db = Db();
  if (db) sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
}

// Does not go through Db, which would open the store just to close it. A later operation opens it
// again.
void PlayerPrefs::Close() {
  std::lock_guard lk(S().m);
  if (S().db) sqlite3_close(S().db);
  S().db = nullptr;
  S().path.clear();
}

}  // namespace engine
