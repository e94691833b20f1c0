#pragma once
// A prepared SQLite statement that finalises itself. Binding takes text and whole numbers; Step and the
// preparation throw StoreError, its message led by the owner's name ("sqlite", "analytics queue").
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "services/devservices/Store.h"

namespace devservices {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql, const char* owner = "sqlite") : db_(db), owner_(owner) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) Fail();
  }
  ~SqliteStatement() { sqlite3_finalize(s_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqliteStatement& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  /// True while a row is there; false when done.
  bool Step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }
  std::string ColText(int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t ColInt(int i) { return sqlite3_column_int64(s_, i); }

 private:
  [[noreturn]] void Fail() const { throw StoreError(std::string(owner_) + ": " + sqlite3_errmsg(db_)); }

  sqlite3* db_;
  const char* owner_;
  sqlite3_stmt* s_ = nullptr;
};

}  // namespace devservices
