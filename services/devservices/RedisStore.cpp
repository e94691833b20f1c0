/*
 * Stores users, runs, leaderboards, achievements and analytics events in Redis through a pool of
 * hiredis connections. A method borrows a Connection from Acquire, runs its commands and checks
 * the reply types; the destructor hands the connection back through Release. The mutex guards just
 * the idle list, so commands of different threads run side by side. Failures surface as
 * StoreError, while an absent record is an empty optional. Rules that must hold between competing
 * requests rest on single atomic commands or on one script.
 */
#include "services/devservices/RedisStore.h"

#include <hiredis.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

namespace devservices {

namespace {

constexpr double kSeqSpan = 4294967296.0;  // 2^32 order numbers per board
// GetUser reads the reply by position, so its field numbers must follow this order, with createdMs
// at 5.
const char* const kUserFields[] = {"username", "nickname", "avatar", "birthDate", "passwordHash", "createdMs"};

struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// In a Redis cluster the part in braces alone picks the slot, so a board and its counter live on
// the same node.
std::string BoardKey(const std::string& board) { return "lb:{" + board + "}"; }
std::string SeqKey(const std::string& board) { return "lb:{" + board + "}:seq"; }
std::string UserKey(const std::string& id) { return "user:{" + id + "}"; }
std::string NameKey(const std::string& name) { return "username:{" + name + "}"; }
std::string RunKey(const std::string& token) { return "run:{" + token + "}"; }
std::string AchievementsKey(const std::string& userId) { return "ach:{" + userId + "}"; }
// Every analytics key shares one hash tag: a batch's id and its events are written by one script.
const char* const kEventsKey = "{analytics}:events";
const char* const kEventIdsKey = "{analytics}:ids";
std::string BatchKey(const std::string& id) { return "{analytics}:batch:" + id; }

}  // namespace

/// One pooled connection, handed back on destruction unless it failed.
class RedisStore::Connection {
 public:
  Connection(RedisStore& store, redisContext* c) : store_(store), c_(c) {}
  // c_ is null after an I/O error, so a broken connection never returns to the pool.
  ~Connection() {
    if (c_) store_.Release(c_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Runs one command given as its words; throws StoreError (and drops the connection) on an I/O
  /// error or an error reply.
  Reply Run(const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& w : words) {
      argv.push_back(w.data());
      lens.push_back(w.size());
    }
    // The lengths travel with the words, so spaces, quotes or zero bytes in a value cannot split
    // or shorten it.
    auto* raw = static_cast<redisReply*>(redisCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!raw) {
      // Copied first, because redisFree also frees the context that holds the text.
      std::string m = c_->errstr;
      redisFree(c_);
      c_ = nullptr;
      throw StoreError("redis: " + m);
    }
    Reply r(raw);
    // The exchange itself was completed here, so c_ stays set and the connection is pooled again.
    if (r->type == REDIS_REPLY_ERROR) throw StoreError("redis: " + std::string(r->str, r->len));
    return r;
  }

 private:
  RedisStore& store_;
  redisContext* c_;
};

RedisStore::RedisStore(std::string host, int port) : host_(std::move(host)), port_(port) {
  try {
    auto c = Acquire();
    c.Run({"PING"});  // an error answer ("LOADING" while a restarted server reads its file) hands c back
  } catch (...) {
    // A constructor that throws runs no destructor: the pooled connection would leak.
    for (redisContext* c : idle_) redisFree(c);
    idle_.clear();
    throw;
  }
}

RedisStore::~RedisStore() {
  // Frees idle connections alone; a borrowed one refers back to this store, so each must be gone
  // before the store is.
  for (redisContext* c : idle_) redisFree(c);
}

RedisStore::Connection RedisStore::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      redisContext* c = idle_.back();
      idle_.pop_back();
      return Connection(*this, c);
    }
  }
  // Two seconds limit the connecting and, through redisSetTimeout below, each later read and
  // write. Connecting happens outside the lock, so a slow server does not hold up threads that
  // return connections.
  timeval timeout{2, 0};
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!c || c->err) {
    std::string m = c ? c->errstr : "cannot allocate a context";
    if (c) redisFree(c);
    throw StoreError("redis: cannot connect to " + host_ + ":" + std::to_string(port_) + ": " + m);
  }
  redisSetTimeout(c, timeout);
  return Connection(*this, c);
}

void RedisStore::Release(redisContext* c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(c);
}

// Puts the value in the high part and the reversed order number in the low part, so the higher
// value wins and, among equals, the earlier one. Value 3 with seq 1 gives 3 * 4294967296 +
// 4294967294 = 17179869182; with seq 2 it gives 17179869181, one place behind. seq must stay below
// 2^32 or it would spill into the value, and a double holds the result exactly for values from 0
// up to 2^21 - 1.
double RedisStore::EncodeScore(int64_t value, int64_t seq) {
  return static_cast<double>(value) * kSeqSpan + (kSeqSpan - 1 - static_cast<double>(seq));
}

// floor drops the order part for negative values too: value -1 with seq 1 is stored as -2, and -2
// / 2^32 floors to -1 where a plain cast would give 0.
int64_t RedisStore::DecodeScore(double score) { return static_cast<int64_t>(std::floor(score / kSeqSpan)); }

bool RedisStore::Healthy() {
  try {
    auto c = Acquire();
    Reply r = c.Run({"PING"});
    return r->type == REDIS_REPLY_STATUS;
  } catch (const StoreError&) {
    return false;
  }
}

// The name is claimed before the record is written. NX lets one of two simultaneous sign-ups win;
// the other gets nil and returns false with no record made. Users without a name skip the claim.
bool RedisStore::CreateUser(const UserRecord& u) {
  auto c = Acquire();
  if (!u.username.empty()) {
    Reply r = c.Run({"SET", NameKey(u.username), u.objectId, "NX"});
    if (r->type == REDIS_REPLY_NIL) return false;
  }
  c.Run({"HSET", UserKey(u.objectId), "username", u.username, "nickname", u.nickname, "avatar", u.avatar,
         "birthDate", u.birthDate, "passwordHash", u.passwordHash, "createdMs", std::to_string(u.createdMs)});
  return true;
}

// Leaves username and createdMs alone: the name key points at this user by its name, and createdMs
// marks that the record exists.
void RedisStore::UpdateUser(const UserRecord& u) {
  auto c = Acquire();
  c.Run({"HSET", UserKey(u.objectId), "nickname", u.nickname, "avatar", u.avatar, "birthDate", u.birthDate,
         "passwordHash", u.passwordHash});
}

std::optional<UserRecord> RedisStore::GetUser(const std::string& id) {
  auto c = Acquire();
  std::vector<std::string> words{"HMGET", UserKey(id)};
  for (const char* f : kUserFields) words.emplace_back(f);
  Reply r = c.Run(words);
  if (r->type != REDIS_REPLY_ARRAY || r->elements != std::size(kUserFields)) throw StoreError("redis: bad HMGET reply");
  if (r->element[5]->type == REDIS_REPLY_NIL) return std::nullopt;  // createdMs is always written
  auto field = [&](size_t i) {
    const redisReply* e = r->element[i];
    // A field that is missing from the hash reads as an empty string.
    return e->type == REDIS_REPLY_STRING ? std::string(e->str, e->len) : std::string();
  };
  UserRecord u;
  u.objectId = id;
  u.username = field(0);
  u.nickname = field(1);
  u.avatar = field(2);
  u.birthDate = field(3);
  u.passwordHash = field(4);
  u.createdMs = std::strtoll(field(5).c_str(), nullptr, 10);
  return u;
}

std::optional<UserRecord> RedisStore::FindUserByName(const std::string& name) {
  std::string id;
  {
    // The scope ends before GetUser borrows a connection of its own, so a lookup does not hold two
    // at once.
    auto c = Acquire();
    Reply r = c.Run({"GET", NameKey(name)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    id.assign(r->str, r->len);
  }
  return GetUser(id);
}

void RedisStore::PutRun(const std::string& token, const RunRecord& run, int64_t expiresMs) {
  auto c = Acquire();
  // Redis refuses an expiry of zero or less, hence the minimum of 1. A run started at 1000 that
  // expires at 61000 is stored as "user|1000|61000" for 60000 ms.
  const int64_t ttl = std::max<int64_t>(1, expiresMs - run.startedMs);
  c.Run({"SET", RunKey(token), run.userId + "|" + std::to_string(run.startedMs) + "|" + std::to_string(expiresMs),
         "PX", std::to_string(ttl)});
}

std::optional<RunRecord> RedisStore::TakeRun(const std::string& token, int64_t nowMs) {
  auto c = Acquire();
  // Reads and deletes in one step, so of two uploads with the same token just one gets the run.
  // The token is used up even when the checks below turn it down.
  Reply r = c.Run({"GETDEL", RunKey(token)});
  if (r->type != REDIS_REPLY_STRING) return std::nullopt;
  const std::string v(r->str, r->len);
  // When the first bar is missing, the second search starts at npos and finds nothing either, so
  // the next line catches both cases.
  const size_t a = v.find('|'), b = v.find('|', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) throw StoreError("redis: bad run record");
  // The key's own expiry runs on the Redis server's clock; the service's clock decides as well.
  if (std::strtoll(v.c_str() + b + 1, nullptr, 10) <= nowMs) return std::nullopt;
  // strtoll stops at the second bar, so this reads the start time alone.
  return RunRecord{v.substr(0, a), std::strtoll(v.c_str() + a + 1, nullptr, 10)};
}

// Handles the boards one after the other and answers one outcome for each, in the order given: the
// best now on the board and whether this call set it. A StoreError part way leaves earlier boards
// updated.
std::vector<SubmitOutcome> RedisStore::Submit(const std::string& userId,
                                              const std::vector<std::pair<std::string, int64_t>>& values) {
  std::vector<SubmitOutcome> out;
  auto c = Acquire();
  for (const auto& [board, value] : values) {
    // INCR is atomic, so two uploads to a board never share an order number. Numbers are also
    // spent on values that do not improve a best.
    Reply seq = c.Run({"INCR", SeqKey(board)});
    if (seq->type != REDIS_REPLY_INTEGER) throw StoreError("redis: bad INCR reply");
    char score[64];
    // 17 significant digits are enough for a double to come back unchanged; fewer could lose the
    // order part.
    std::snprintf(score, sizeof score, "%.17g", EncodeScore(value, seq->integer));
    // GT writes only a higher score, and CH makes the reply count changed members as well as new
    // ones. Repeating an equal value brings a later seq and so a lower score, which leaves the
    // earlier place untouched.
    Reply changed = c.Run({"ZADD", BoardKey(board), "GT", "CH", score, userId});
    if (changed->type != REDIS_REPLY_INTEGER) throw StoreError("redis: bad ZADD reply");
    if (changed->integer == 1) {
      out.push_back({board, value, true});
      continue;
    }
    // Nothing changed, so the caller is told the best that stands: sending 5 against a stored 8
    // answers 8 and false.
    Reply kept = c.Run({"ZSCORE", BoardKey(board), userId});
    if (kept->type != REDIS_REPLY_STRING) throw StoreError("redis: bad ZSCORE reply");
    out.push_back({board, DecodeScore(std::strtod(std::string(kept->str, kept->len).c_str(), nullptr)), false});
  }
  return out;
}

std::vector<Ranking> RedisStore::Top(const std::string& board, int64_t skip, int64_t limit) {
  auto c = Acquire();
  // The end index is inclusive: skip 10 and limit 5 ask for 10 to 14. The limit must be at least
  // 1, as an end of -1 means the last member to Redis.
  Reply r = c.Run({"ZREVRANGE", BoardKey(board), std::to_string(skip), std::to_string(skip + limit - 1), "WITHSCORES"});
  if (r->type != REDIS_REPLY_ARRAY || r->elements % 2 != 0) throw StoreError("redis: bad ZREVRANGE reply");
  std::vector<Ranking> out;
  // Members and scores alternate, so entry i belongs to rank skip + i / 2; with skip 10, i = 4 is
  // rank 12.
  for (size_t i = 0; i + 1 < r->elements; i += 2) {
    const redisReply* m = r->element[i];
    const redisReply* s = r->element[i + 1];
    if (m->type != REDIS_REPLY_STRING || s->type != REDIS_REPLY_STRING) throw StoreError("redis: bad ranking");
    out.push_back({skip + static_cast<int64_t>(i / 2), std::string(m->str, m->len),
                   DecodeScore(std::strtod(std::string(s->str, s->len).c_str(), nullptr))});
  }
  return out;
}

// Ranks count from 0, as in Top. Rank and score come from two commands, so another player's upload
// in between can make the rank slightly older than the score.
std::optional<Ranking> RedisStore::RankOf(const std::string& board, const std::string& userId) {
  auto c = Acquire();
  Reply rank = c.Run({"ZREVRANK", BoardKey(board), userId});
  if (rank->type == REDIS_REPLY_NIL) return std::nullopt;
  if (rank->type != REDIS_REPLY_INTEGER) throw StoreError("redis: bad ZREVRANK reply");
  Reply score = c.Run({"ZSCORE", BoardKey(board), userId});
  if (score->type != REDIS_REPLY_STRING) return std::nullopt;  // left the board in between
  return Ranking{rank->integer, userId, DecodeScore(std::strtod(std::string(score->str, score->len).c_str(), nullptr))};
}

// ---- achievements and analytics ----

std::vector<std::string> RedisStore::ReachAchievements(const std::string& userId, const std::vector<std::string>& ids,
                                                       int64_t nowMs) {
  std::vector<std::string> added;
  auto c = Acquire();
  for (const std::string& id : ids) {
    // NX keeps the time an achievement was first reached. The reply is 1 just for a new member, so
    // repeated ids, in this call or a later one, are not reported again.
    Reply r = c.Run({"ZADD", AchievementsKey(userId), "NX", std::to_string(nowMs), id});
    if (r->type != REDIS_REPLY_INTEGER) throw StoreError("redis: bad ZADD reply");
    if (r->integer == 1) added.push_back(id);
  }
  return added;
}

std::vector<AchievementRecord> RedisStore::Achievements(const std::string& userId) {
  auto c = Acquire();
  // Scores are the times reached, so the list runs from the oldest to the newest.
  Reply r = c.Run({"ZRANGE", AchievementsKey(userId), "0", "-1", "WITHSCORES"});
  if (r->type != REDIS_REPLY_ARRAY || r->elements % 2 != 0) throw StoreError("redis: bad ZRANGE reply");
  std::vector<AchievementRecord> out;
  for (size_t i = 0; i + 1 < r->elements; i += 2) {
    const redisReply* m = r->element[i];
    const redisReply* s = r->element[i + 1];
    if (m->type != REDIS_REPLY_STRING || s->type != REDIS_REPLY_STRING) throw StoreError("redis: bad achievement");
    out.push_back({std::string(m->str, m->len), std::strtoll(std::string(s->str, s->len).c_str(), nullptr, 10)});
  }
  return out;
}

// Returns false when the batch id was already known, and then writes nothing. A new batch returns
// true even if some of its events were skipped: with e1 already stored, a batch of e1 and e2
// appends e2 alone.
bool RedisStore::AppendEvents(const std::string& batchId, const std::vector<AnalyticsEvent>& events) {
  // One script, so the batch's id and its events reach the append-only file as one write: a batch sent
  // again after a lost answer finds its id, and no event id is listed twice.
  static const char* const kScript =
      "if redis.call('SET', KEYS[1], '1', 'NX') == false then return 0 end "
      "for i = 1, #ARGV, 2 do "
      "  if redis.call('SADD', KEYS[3], ARGV[i]) == 1 then redis.call('RPUSH', KEYS[2], ARGV[i + 1]) end "
      "end "
      "return 1";
  // "3" tells Redis how many of the following words are KEYS: batch, list and id set, in the order
  // the script numbers them. The rest are ARGV, in pairs of event id and event JSON, which is why
  // the loop steps by 2.
  std::vector<std::string> words{"EVAL", kScript, "3", BatchKey(batchId), kEventsKey, kEventIdsKey};
  for (const AnalyticsEvent& e : events) {
    words.push_back(e.id);
    words.push_back(nlohmann::json{{"id", e.id}, {"name", e.name}, {"user", e.user}, {"timeMs", e.timeMs},
                                   {"properties", e.properties}}.dump());
  }
  auto c = Acquire();
  Reply r = c.Run(words);
  if (r->type != REDIS_REPLY_INTEGER) throw StoreError("redis: bad EVAL reply");
  return r->integer == 1;
}

std::vector<AnalyticsEvent> RedisStore::Events(int64_t skip, int64_t limit) {
  auto c = Acquire();
  // Events are appended at the tail, so reading from the head gives their order of arrival; a skip
  // past the end gives an empty list.
  Reply r = c.Run({"LRANGE", kEventsKey, std::to_string(skip), std::to_string(skip + limit - 1)});
  if (r->type != REDIS_REPLY_ARRAY) throw StoreError("redis: bad LRANGE reply");
  std::vector<AnalyticsEvent> out;
  for (size_t i = 0; i < r->elements; ++i) {
    const redisReply* e = r->element[i];
    if (e->type != REDIS_REPLY_STRING) throw StoreError("redis: bad event");
    const nlohmann::json j = nlohmann::json::parse(std::string(e->str, e->len), nullptr, false);
    if (!j.is_object()) throw StoreError("redis: an event is not JSON");
    // A key absent from the stored JSON takes the default given here.
    out.push_back({j.value("id", ""), j.value("name", ""), j.value("user", ""), j.value("timeMs", int64_t{0}),
                   j.value("properties", "{}")});
  }
  return out;
}

}  // namespace devservices
