#pragma once
// The store on a Redis server, for many service processes sharing the boards. Each board is a sorted
// set updated with ZADD GT, so the better value stays; the score carries the value in its high bits
// and the reverse of an order number in its low 32 bits, so of equal values the one reached first
// ranks higher. Every key of a board carries the board's name as its hash tag ("lb:{kills}"), every
// key of a user its id ("user:{id}"), so Redis Cluster can shard boards and users across nodes.
// The server is expected to run with appendonly yes; a reply comes after its write reached the file.
#include <mutex>
#include <string>
#include <vector>

#include "services/devservices/Store.h"

struct redisContext;

namespace devservices {

class RedisStore : public Store {
 public:
  /// Connects lazily to host:port; a first connection is tried at once (StoreError when refused).
  RedisStore(std::string host, int port);
  ~RedisStore() override;
  RedisStore(const RedisStore&) = delete;
  RedisStore& operator=(const RedisStore&) = delete;

  std::string Kind() const override { return "redis"; }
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

  /// The sorted-set score of `value` reached as the `seq`-th value of its board.
  static double EncodeScore(int64_t value, int64_t seq);
  /// The value held in a sorted-set score.
  static int64_t DecodeScore(double score);

  class Connection;

 private:
  Connection Acquire();
  void Release(redisContext* c);

  std::string host_;
  int port_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;
};

}  // namespace devservices
