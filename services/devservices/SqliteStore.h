#pragma once
// The store on one SQLite file: write-ahead log, and a commit is on disk before it is acknowledged
// (synchronous=FULL), so a killed server keeps every answered upload. Writes go through one connection
// behind a lock; reads through a few connections of their own, which the log lets read while a write
// waits for the disk.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/devservices/Store.h"

struct sqlite3;

namespace devservices {

class SqliteStore : public Store {
 public:
  /// Opens (creating) the file at `path`; throws StoreError when it cannot.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::string Kind() const override { return "sqlite"; }
  bool Healthy() override;
  bool CreateUser(const UserRecord& user) override;
  void UpdateUser(const UserRecord& user) override;
  std::optional<UserRecord> GetUser(const std::string& objectId) override;
  std::optional<UserRecord> FindUserByName(const std::string& username) override;
  void PutRun(const std::string& token, const RunRecord& run, int64_t expiresMs) override;
  std::optional<RunRecord> TakeRun(const std::string& token, int64_t nowMs) override;
  std::vector<SubmitOutcome> Submit(const std::string& userId,
                                    const std::vector<std::pair<std::string, int64_t>>& values) override;
  std::vector<Ranking> Top(const std::string& board, int64_t skip, int64_t limit) override;
  std::optional<Ranking> RankOf(const std::string& board, const std::string& userId) override;
  std::vector<std::string> ReachAchievements(const std::string& userId, const std::vector<std::string>& ids,
                                             int64_t nowMs) override;
  std::vector<AchievementRecord> Achievements(const std::string& userId) override;
  bool AppendEvents(const std::string& batchId, const std::vector<AnalyticsEvent>& events) override;
  std::vector<AnalyticsEvent> Events(int64_t skip, int64_t limit) override;

 private:
  std::optional<UserRecord> UserWhere(const char* column, const std::string& value);
  void Exec(const char* sql);

  struct Reader {
    std::mutex mutex;
    sqlite3* db = nullptr;
  };
  /// A reader's connection, held for the duration of one read.
  Reader& NextReader();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::atomic<unsigned> nextReader_{0};
  int64_t seq_ = 0;  // the last order number given to a board value; ties rank by it
};

}  // namespace devservices
