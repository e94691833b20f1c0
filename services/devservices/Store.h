#pragma once
// Where the developer services keep users, run tokens and the boards. Two stores implement it: SQLite
// (one machine, one file) and Redis (many servers sharing the boards). Every operation is safe to call
// from several request threads at once; a store that cannot answer throws StoreError and has written
// nothing it would not keep.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace devservices {

/// A store could not be reached or answered nonsense; the request is refused as unavailable.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One "_User" object. Empty strings are absent fields.
struct UserRecord {
  std::string objectId;
  std::string username;      // the store account's login name; empty for an anonymous user
  std::string nickname;      // shown on the boards
  std::string avatar;
  std::string birthDate;     // "YYYY-MM-DD", the real-name stand-in; empty until verified
  std::string passwordHash;  // "pbkdf2-sha256$iterations$salt$hash"; empty for an anonymous user
  int64_t createdMs = 0;
};

/// A run token: issued when a run starts, spent by the run's one upload.
struct RunRecord {
  std::string userId;
  int64_t startedMs = 0;
};

/// One place on a board: rank counted from 0, best first.
struct Ranking {
  int64_t rank = 0;
  std::string userId;
  int64_t value = 0;
};

/// An achievement a user has reached, and when the service first heard of it.
struct AchievementRecord {
  std::string id;
  int64_t reachedMs = 0;
};

/// One analytics event as the service keeps it.
struct AnalyticsEvent {
  std::string id;          // the sending device's id for the event; kept once
  std::string name;        // "user_login", "#anti_addiction", "ad_click"
  std::string user;        // the analytics user when it was tracked; empty before a sign-in
  int64_t timeMs = 0;      // when it was tracked, on the device's clock
  std::string properties;  // a JSON object as text
};

/// What an upload did to one board: the value the board now holds for the user, and whether it rose.
struct SubmitOutcome {
  std::string board;
  int64_t value = 0;
  bool updated = false;
};

class Store {
 public:
  virtual ~Store() = default;

  /// "sqlite" or "redis".
  virtual std::string Kind() const = 0;
  /// True when the store answers.
  virtual bool Healthy() = 0;

  /// Adds a new user; false (nothing written) when its username is already taken.
  virtual bool CreateUser(const UserRecord& user) = 0;
  /// Replaces the stored fields of an existing user (its username never changes).
  virtual void UpdateUser(const UserRecord& user) = 0;
  virtual std::optional<UserRecord> GetUser(const std::string& objectId) = 0;
  virtual std::optional<UserRecord> FindUserByName(const std::string& username) = 0;

  /// Keeps a run token until `expiresMs`.
  virtual void PutRun(const std::string& token, const RunRecord& run, int64_t expiresMs) = 0;
  /// The run of `token`, removed so that it serves one upload only; none when unknown or expired.
  virtual std::optional<RunRecord> TakeRun(const std::string& token, int64_t nowMs) = 0;

  /// Applies the boards' rule to each (board, value): the better value stays, and of equal values the
  /// one reached first ranks higher. All boards are written, or (StoreError) none was acknowledged.
  virtual std::vector<SubmitOutcome> Submit(const std::string& userId,
                                            const std::vector<std::pair<std::string, int64_t>>& values) = 0;
  /// Rankings `skip` to `skip + limit - 1` of a board.
  virtual std::vector<Ranking> Top(const std::string& board, int64_t skip, int64_t limit) = 0;
  /// The user's ranking on a board; none when the user has no value there.
  virtual std::optional<Ranking> RankOf(const std::string& board, const std::string& userId) = 0;

  /// Keeps each of `ids` as reached by the user, the first report's time staying; answers the ids that
  /// were new.
  virtual std::vector<std::string> ReachAchievements(const std::string& userId, const std::vector<std::string>& ids,
                                                     int64_t nowMs) = 0;
  /// The user's reached achievements, first reached first.
  virtual std::vector<AchievementRecord> Achievements(const std::string& userId) = 0;
  /// Keeps a batch of events once: false, and nothing written, when `batchId` was kept before. An event
  /// whose id is kept already is skipped, so no event is ever kept twice.
  virtual bool AppendEvents(const std::string& batchId, const std::vector<AnalyticsEvent>& events) = 0;
  /// The kept events in the order they arrived, from `skip` on, at most `limit`.
  virtual std::vector<AnalyticsEvent> Events(int64_t skip, int64_t limit) = 0;
};

}  // namespace devservices
