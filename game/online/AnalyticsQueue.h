#pragma once
// The device's queue of analytics events: an SQLite file in the data folder (WAL, each add on disk before
// it returns), so a crash or a kill loses no event that was added. Events leave it in batches: a batch's
// id and its events are fixed on disk before its first sending, and the same batch is offered again until
// the service has acknowledged it, so the service, which keeps each batch id once, keeps every event once.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

class AnalyticsQueue {
 public:
  struct Event {
    std::string id;  // unique on this device
    std::string name;
    std::string user;
    int64_t timeMs = 0;
    nlohmann::json properties;
  };
  struct Batch {
    std::string id;  // empty when the queue is empty
    std::vector<Event> events;
  };

  /// Opens (creating) the queue at `path`; throws std::runtime_error when it cannot.
  explicit AnalyticsQueue(const std::string& path);
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  /// Adds an event, on disk when it returns; answers its id. Throws std::runtime_error when the disk refuses.
  std::string Add(const std::string& name, const std::string& user, int64_t timeMs, const nlohmann::json& properties);
  /// The batch to send: the one offered before and not yet acknowledged, or else a new one of the oldest
  /// `most` events (its id fixed on disk first). Once the queue was found empty it answers at once,
  /// without reading the file, until an event is added through it.
  Batch NextBatch(int most);
  /// The service has kept `batchId`: its events leave the queue.
  void Acknowledge(const std::string& batchId);
  /// Events in the queue (in batches or not).
  int64_t Count();
  /// Events of a batch offered to the service and not yet acknowledged.
  int64_t InFlight();
  const std::string& path() const { return path_; }

 private:
  void Exec(const char* sql);
  std::string path_;
  sqlite3* db_ = nullptr;
  bool foundEmpty_ = false;  // nothing to send since the last look, and nothing added since
};
