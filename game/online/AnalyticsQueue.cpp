/*
 * Keeps analytics events in one SQLite table where a row's batch column tells its state: NULL
 * while it waits, a batch id once it has been offered for sending. Add inserts rows with no batch,
 * NextBatch stamps the oldest of them with a fresh id inside a transaction and reads them back,
 * and Acknowledge deletes the rows of that id. Because the stamp is stored in the file, a batch
 * that was under way when the program stopped is found again by the next run. SQL failures surface
 * as exceptions for the caller to handle.
 */
#include "online/AnalyticsQueue.h"

#include <sqlite3.h>

#include <stdexcept>

#include "services/devservices/Crypto.h"
#include "services/devservices/SqliteStatement.h"

namespace {

/// The queue's statements: their failures name the queue.
class Stmt : public devservices::SqliteStatement {
 public:
  Stmt(sqlite3* db, const char* sql) : SqliteStatement(db, sql, "analytics queue") {}
};

}  // namespace

AnalyticsQueue::AnalyticsQueue(const std::string& path) : path_(path) {
  // SQLite can hand back a handle even when opening fails; it carries the error text and still has
  // to be closed.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("analytics queue: cannot open " + path + ": " + m);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
         " name TEXT NOT NULL, user_id TEXT NOT NULL, time_ms INTEGER NOT NULL, properties TEXT NOT NULL, batch TEXT)");
    Exec("CREATE INDEX IF NOT EXISTS events_batch ON events (batch)");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here.
    sqlite3_close(db_);
    throw;
  }
}

AnalyticsQueue::~AnalyticsQueue() { sqlite3_close(db_); }

void AnalyticsQueue::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string m = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error("analytics queue: " + m);
  }
}

std::string AnalyticsQueue::Add(const std::string& name, const std::string& user, int64_t timeMs,
                                const nlohmann::json& properties) {
  const std::string id = devservices::crypto::RandomHex(12);
  // Cleared before the insert, so a failed insert costs one needless look at the file and never
  // hides an event.
  foundEmpty_ = false;
  Stmt(db_, "INSERT INTO events (id, name, user_id, time_ms, properties) VALUES (?, ?, ?, ?, ?)")
      .Text(1, id).Text(2, name).Text(3, user).Int(4, timeMs)
      .Text(5, properties.is_object() ? properties.dump() : std::string("{}")).Step();
  return id;
}

AnalyticsQueue::Batch AnalyticsQueue::NextBatch(int most) {
  Batch b;
  // The sender asks every frame; an empty queue is not read again (a locked transaction and three
  // statements) until something is added.
  if (foundEmpty_) return b;
  // Takes the write lock at the start, so no other connection can change the rows between choosing
  // a batch and stamping it.
  Exec("BEGIN IMMEDIATE");
  try {
    {
      Stmt open(db_, "SELECT batch FROM events WHERE batch IS NOT NULL ORDER BY seq LIMIT 1");
      // An unacknowledged batch comes before new events. With 100 events and a `most` of 40, the
      // first call stamps the oldest 40, later calls return those same 40, and after Acknowledge
      // the next 40 follow.
      if (open.Step()) b.id = open.ColText(0);
    }
    if (b.id.empty()) {
      Stmt any(db_, "SELECT COUNT(*) FROM events WHERE batch IS NULL");
      any.Step();
      if (any.ColInt(0) > 0) {
        b.id = devservices::crypto::RandomHex(12);
        Stmt(db_, "UPDATE events SET batch = ? WHERE seq IN (SELECT seq FROM events WHERE batch IS NULL ORDER BY seq LIMIT ?)")
            .Text(1, b.id).Int(2, most).Step();
      }
    }
    if (!b.id.empty()) {
      Stmt rows(db_, "SELECT id, name, user_id, time_ms, properties FROM events WHERE batch = ? ORDER BY seq");
      rows.Text(1, b.id);
      while (rows.Step()) {
        // With exceptions off, unreadable text gives a discarded value, which is no object, so the
        // event still goes out with empty properties.
        nlohmann::json p = nlohmann::json::parse(rows.ColText(4), nullptr, false);
        b.events.push_back({rows.ColText(0), rows.ColText(1), rows.ColText(2), rows.ColInt(3),
                            p.is_object() ? p : nlohmann::json::object()});
      }
    }
    Exec("COMMIT");
  } catch (...) {
    // Run directly and not through Exec, whose own exception would replace the one being passed
    // on.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  foundEmpty_ = b.id.empty();
  return b;
}

// An id with no rows deletes nothing, so acknowledging twice does no harm.
void AnalyticsQueue::Acknowledge(const std::string& batchId) {
  Stmt(db_, "DELETE FROM events WHERE batch = ?").Text(1, batchId).Step();
}

int64_t AnalyticsQueue::Count() {
  Stmt s(db_, "SELECT COUNT(*) FROM events");
  s.Step();
  return s.ColInt(0);
}

int64_t AnalyticsQueue::InFlight() {
  Stmt s(db_, "SELECT COUNT(*) FROM events WHERE batch IS NOT NULL");
  s.Step();
  return s.ColInt(0);
}
