/*
 * Keeps users, run tokens, scores, achievements and events as SQL tables in one database file.
 * Writers lock mutex_ and use db_, and work of several statements sits in a Transaction that rolls
 * back unless Commit is reached. Lookups and listings take the next Reader and hold its own lock
 * until the rows are copied out. The score writes share seq_, loaded from the table at start and
 * raised for each stored value; Top and RankOf both break ties by it, so their orderings must stay
 * the same.
 */
#include "services/devservices/SqliteStore.h"

#include <sqlite3.h>

#include "services/devservices/SqliteStatement.h"

namespace devservices {

namespace {

using Stmt = SqliteStatement;

/// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
 public:
  // IMMEDIATE takes the write lock up front, so a transaction that reads and then writes cannot be
  // refused the lock halfway. If BEGIN itself throws, the object was never constructed and no
  // ROLLBACK is sent.
  explicit Transaction(sqlite3* db, const char* begin = "BEGIN IMMEDIATE") : db_(db) { Run(begin); }
  ~Transaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Run("COMMIT");
    // Set only after COMMIT succeeds; when COMMIT throws, the destructor still rolls back and the
    // connection is left free for the next transaction.
    done_ = true;
  }

 private:
  void Run(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "?";
      sqlite3_free(err);
      throw StoreError("sqlite: " + m);
    }
  }
  sqlite3* db_;
  bool done_ = false;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
  // SQLite usually hands back a handle even when opening fails. It carries the error message and
  // must be closed here, because the destructor does not run for a constructor that throws.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("sqlite: cannot open " + path + ": " + m);
  }
  // Another connection's lock is waited for up to 5000 ms before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=FULL");
  Exec("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, username TEXT UNIQUE, nickname TEXT NOT NULL,"
       " avatar TEXT NOT NULL, birth_date TEXT NOT NULL, password_hash TEXT NOT NULL, created_ms INTEGER NOT NULL)");
  Exec("CREATE TABLE IF NOT EXISTS runs (token TEXT PRIMARY KEY, user_id TEXT NOT NULL, started_ms INTEGER NOT NULL,"
       " expires_ms INTEGER NOT NULL)");
  // The primary key allows one row per user and board, which the INSERT OR REPLACE in Submit
  // relies on to overwrite the old value.
  Exec("CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, user_id TEXT NOT NULL, value INTEGER NOT NULL,"
       " seq INTEGER NOT NULL, PRIMARY KEY (board, user_id))");
  // Matches the ORDER BY in Top, so a page is read in index order without sorting the board.
  Exec("CREATE INDEX IF NOT EXISTS scores_order ON scores (board, value DESC, seq ASC)");
  Exec("CREATE TABLE IF NOT EXISTS achievements (user_id TEXT NOT NULL, id TEXT NOT NULL, reached_ms INTEGER NOT NULL,"
       " PRIMARY KEY (user_id, id))");
  Exec("CREATE TABLE IF NOT EXISTS event_batches (id TEXT PRIMARY KEY)");
  Exec("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
       " name TEXT NOT NULL, user_id TEXT NOT NULL, time_ms INTEGER NOT NULL, properties TEXT NOT NULL)");
  // Numbering resumes from the highest stored seq, so a value reached after a restart ranks behind
  // equal ones reached before it. An empty table gives 0.
  Stmt s(db_, "SELECT COALESCE(MAX(seq), 0) FROM scores");
  if (s.Step()) seq_ = s.ColInt(0);
  // The readers open last: a read-only connection can create neither the file nor the tables.
  for (int i = 0; i < 4; ++i) {
    auto r = std::make_unique<Reader>();
    if (sqlite3_open_v2(path.c_str(), &r->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close(r->db);
      throw StoreError("sqlite: cannot open " + path + " for reading");
    }
    sqlite3_busy_timeout(r->db, 5000);
    readers_.push_back(std::move(r));
  }
}

SqliteStore::~SqliteStore() {
  for (auto& r : readers_) sqlite3_close(r->db);
  sqlite3_close(db_);
}

// Hands out readers in turn, 0, 1, 2, 3, then 0 again. The counter is atomic because callers hold
// no lock yet; two of them may get the same reader, and its mutex then makes one wait.
SqliteStore::Reader& SqliteStore::NextReader() { return *readers_[nextReader_++ % readers_.size()]; }

void SqliteStore::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string m = err ? err : "?";
    sqlite3_free(err);
    throw StoreError("sqlite: " + m);
  }
}

bool SqliteStore::Healthy() {
  // The check uses the write connection, so it waits behind a write in progress.
  std::lock_guard lock(mutex_);
  try {
    Stmt s(db_, "SELECT 1");
    return s.Step();
  } catch (const StoreError&) {
    return false;
  }
}

bool SqliteStore::CreateUser(const UserRecord& u) {
  std::lock_guard lock(mutex_);
  Stmt s(db_,
         "INSERT OR IGNORE INTO users (id, username, nickname, avatar, birth_date, password_hash, created_ms)"
         " VALUES (?, ?, ?, ?, ?, ?, ?)");
  s.Text(1, u.objectId).Text(3, u.nickname).Text(4, u.avatar).Text(5, u.birthDate).Text(6, u.passwordHash)
      .Int(7, u.createdMs);
  if (!u.username.empty()) s.Text(2, u.username);  // NULL otherwise: anonymous users never collide
  s.Step();
  // A row skipped by OR IGNORE counts 0 changes. The count belongs to the connection's latest
  // write, so it must be read under the same lock.
  return sqlite3_changes(db_) == 1;
}

void SqliteStore::UpdateUser(const UserRecord& u) {
  std::lock_guard lock(mutex_);
  Stmt s(db_, "UPDATE users SET nickname = ?, avatar = ?, birth_date = ?, password_hash = ? WHERE id = ?");
  s.Text(1, u.nickname).Text(2, u.avatar).Text(3, u.birthDate).Text(4, u.passwordHash).Text(5, u.objectId);
  s.Step();
}

// A column name cannot be bound as a parameter, so it is pasted into the SQL and must be a literal
// from this class; the value is bound.
std::optional<UserRecord> SqliteStore::UserWhere(const char* column, const std::string& value) {
  Reader& r = NextReader();
  std::lock_guard lock(r.mutex);
  // Hides the member db_, so the statement below runs on the reader's connection, not on the
  // writer's.
  sqlite3* db_ = r.db;
  std::string sql = "SELECT id, COALESCE(username, ''), nickname, avatar, birth_date, password_hash, created_ms"
                    " FROM users WHERE ";
  sql += column;
  sql += " = ?";
  Stmt s(db_, sql.c_str());
  s.Text(1, value);
  if (!s.Step()) return std::nullopt;
  UserRecord u;
  u.objectId = s.ColText(0);
  u.username = s.ColText(1);
  u.nickname = s.ColText(2);
  u.avatar = s.ColText(3);
  u.birthDate = s.ColText(4);
  u.passwordHash = s.ColText(5);
  u.createdMs = s.ColInt(6);
  return u;
}

std::optional<UserRecord> SqliteStore::GetUser(const std::string& id) { return UserWhere("id", id); }
std::optional<UserRecord> SqliteStore::FindUserByName(const std::string& name) { return UserWhere("username", name); }

void SqliteStore::PutRun(const std::string& token, const RunRecord& run, int64_t expiresMs) {
  std::lock_guard lock(mutex_);
  Transaction t(db_);
  // Spent and expired tokens go as new ones come, so the table stays the size of the runs in play.
  Stmt(db_, "DELETE FROM runs WHERE expires_ms <= ?").Int(1, run.startedMs).Step();
  Stmt(db_, "INSERT INTO runs (token, user_id, started_ms, expires_ms) VALUES (?, ?, ?, ?)")
      .Text(1, token).Text(2, run.userId).Int(3, run.startedMs).Int(4, expiresMs).Step();
  t.Commit();
}

std::optional<RunRecord> SqliteStore::TakeRun(const std::string& token, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // The lookup and the delete share one transaction, so of two uploads racing with the same token
  // only one gets the run.
  Transaction t(db_);
  Stmt s(db_, "SELECT user_id, started_ms, expires_ms FROM runs WHERE token = ?");
  s.Text(1, token);
  if (!s.Step()) return std::nullopt;
  RunRecord r{s.ColText(0), s.ColInt(1)};
  const int64_t expires = s.ColInt(2);
  Stmt(db_, "DELETE FROM runs WHERE token = ?").Text(1, token).Step();
  t.Commit();
  // Checked after the commit, so an expired token is removed as well as refused. With expires at
  // 1000, nowMs 999 still gets the run and 1000 does not.
  if (expires <= nowMs) return std::nullopt;
  return r;
}

std::vector<SubmitOutcome> SqliteStore::Submit(const std::string& userId,
                                               const std::vector<std::pair<std::string, int64_t>>& values) {
  std::lock_guard lock(mutex_);
  std::vector<SubmitOutcome> out;
  if (values.empty()) return out;
  // A rollback restores the table but not this counter in memory, so the catch block puts it back.
  const int64_t seqBefore = seq_;
  try {
    Transaction t(db_);
    for (const auto& [board, value] : values) {
      Stmt get(db_, "SELECT value FROM scores WHERE board = ? AND user_id = ?");
      get.Text(1, board).Text(2, userId);
      const bool had = get.Step();
      const int64_t old = had ? get.ColInt(0) : 0;
      // An equal value keeps its old row and seq, and so its place among ties. With 50 stored, 40
      // and 50 change nothing, while 60 is written with a new seq. A board listed twice is
      // compared with what its first entry left.
      if (had && old >= value) {
        out.push_back({board, old, false});
        continue;
      }
      Stmt(db_, "INSERT OR REPLACE INTO scores (board, user_id, value, seq) VALUES (?, ?, ?, ?)")
          .Text(1, board).Text(2, userId).Int(3, value).Int(4, ++seq_).Step();
      out.push_back({board, value, true});
    }
    t.Commit();
  } catch (...) {
    seq_ = seqBefore;
    throw;
  }
  return out;
}

std::vector<Ranking> SqliteStore::Top(const std::string& board, int64_t skip, int64_t limit) {
  Reader& r = NextReader();
  std::lock_guard lock(r.mutex);
  sqlite3* db_ = r.db;
  Stmt s(db_, "SELECT user_id, value FROM scores WHERE board = ? ORDER BY value DESC, seq ASC LIMIT ? OFFSET ?");
  s.Text(1, board).Int(2, limit).Int(3, skip);
  std::vector<Ranking> out;
  // Ranks count on from the offset: skip 20 numbers the rows 20, 21 and so on.
  int64_t rank = skip;
  while (s.Step()) out.push_back({rank++, s.ColText(0), s.ColInt(1)});
  return out;
}

std::optional<Ranking> SqliteStore::RankOf(const std::string& board, const std::string& userId) {
  Reader& r = NextReader();
  std::lock_guard lock(r.mutex);
  sqlite3* db_ = r.db;
  // One read transaction, so the own value and the count ahead come from the same moment.
  Transaction t(db_, "BEGIN");
  Stmt own(db_, "SELECT value, seq FROM scores WHERE board = ? AND user_id = ?");
  own.Text(1, board).Text(2, userId);
  if (!own.Step()) return std::nullopt;
  const int64_t value = own.ColInt(0), seq = own.ColInt(1);
  // The number of rows ahead is the rank counted from 0. With 90, 70 (seq 3) and 70 (seq 5), the
  // user at seq 5 has two ahead and gets rank 2, the place Top gives.
  Stmt ahead(db_, "SELECT COUNT(*) FROM scores WHERE board = ? AND (value > ? OR (value = ? AND seq < ?))");
  ahead.Text(1, board).Int(2, value).Int(3, value).Int(4, seq);
  ahead.Step();
  const int64_t rank = ahead.ColInt(0);
  t.Commit();
  return Ranking{rank, userId, value};
}

// ---- achievements and analytics ----

std::vector<std::string> SqliteStore::ReachAchievements(const std::string& userId, const std::vector<std::string>& ids,
                                                        int64_t nowMs) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> added;
  Transaction t(db_);
  for (const std::string& id : ids) {
    Stmt(db_, "INSERT OR IGNORE INTO achievements (user_id, id, reached_ms) VALUES (?, ?, ?)")
        .Text(1, userId).Text(2, id).Int(3, nowMs).Step();
    // Only a fresh insert counts 1, so an id repeated within ids is reported once.
    if (sqlite3_changes(db_) == 1) added.push_back(id);
  }
  t.Commit();
  return added;
}

std::vector<AchievementRecord> SqliteStore::Achievements(const std::string& userId) {
  Reader& r = NextReader();
  std::lock_guard lock(r.mutex);
  // Achievements reached in one call share a time; the id settles their order.
  Stmt s(r.db, "SELECT id, reached_ms FROM achievements WHERE user_id = ? ORDER BY reached_ms, id");
  s.Text(1, userId);
  std::vector<AchievementRecord> out;
  while (s.Step()) out.push_back({s.ColText(0), s.ColInt(1)});
  return out;
}

bool SqliteStore::AppendEvents(const std::string& batchId, const std::vector<AnalyticsEvent>& events) {
  std::lock_guard lock(mutex_);
  // The batch's id and its events commit together: a batch sent again after a lost answer finds its id.
  Transaction t(db_);
  Stmt(db_, "INSERT OR IGNORE INTO event_batches (id) VALUES (?)").Text(1, batchId).Step();
  // Leaving before Commit rolls back, which is harmless since the ignored insert wrote nothing.
  if (sqlite3_changes(db_) == 0) return false;
  // A new batch can still carry events kept from another one; their unique ids make those inserts
  // do nothing.
  for (const AnalyticsEvent& e : events)
    Stmt(db_, "INSERT OR IGNORE INTO events (id, name, user_id, time_ms, properties) VALUES (?, ?, ?, ?, ?)")
        .Text(1, e.id).Text(2, e.name).Text(3, e.user).Int(4, e.timeMs).Text(5, e.properties).Step();
  t.Commit();
  return true;
}

std::vector<AnalyticsEvent> SqliteStore::Events(int64_t skip, int64_t limit) {
  Reader& r = NextReader();
  std::lock_guard lock(r.mutex);
  Stmt s(r.db, "SELECT id, name, user_id, time_ms, properties FROM events ORDER BY seq LIMIT ? OFFSET ?");
  s.Int(1, limit).Int(2, skip);
  std::vector<AnalyticsEvent> out;
  while (s.Step()) out.push_back({s.ColText(0), s.ColText(1), s.ColText(2), s.ColInt(3), s.ColText(4)});
  return out;
}

}  // namespace devservices
