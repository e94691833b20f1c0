/*
 * Carries tracked events from OnlineEvents into the disk queue and from there to the service. Init
 * installs Keep as the sink and registers Pump to run late in each frame; Pump starts the
 * coroutine Send when no batch is out and the retry time has come. They all share one static
 * State, which Send reads again after its wait because Close may have replaced the queue by then.
 */
#include "online/AnalyticsSender.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "online/AnalyticsQueue.h"
#include "online/OnlineEvents.h"
#include "online/ServicesClient.h"

using engine::Debug;
using nlohmann::json;

namespace {

struct State {
  std::unique_ptr<AnalyticsQueue> queue;
  std::string clientId, channel, version;
  int callback = -1;
  bool sending = false;
  uint64_t generation = 0;  // bumps at Close: an answer for an older queue is ignored
  double nextAttemptAt = 0;
  double retryWait = AnalyticsSender::kFirstRetrySeconds;
  bool warned = false;
  int sent = 0;
};

State& S() {
  static State s;
  return s;
}

// The kept flag lets Init sweep the whole event list again without storing anything twice. When
// the disk refuses, the flag stays false and a later Init tries that event again.
void Keep(OnlineEvent& e) {
  State& s = S();
  if (e.kept || !s.queue) return;
  try {
    s.queue->Add(e.name, e.user, e.timeMs, e.properties);
    e.kept = true;
  } catch (const std::exception& ex) {
    Debug::LogError(std::string("analytics: ") + ex.what());
  }
}

}  // namespace

void AnalyticsSender::Init(const std::string& clientId, const std::string& channel, const std::string& version) {
  State& s = S();
  s.clientId = clientId;
  s.channel = channel;
  s.version = version;
  const std::string path = engine::Platform::PathInDataFolder("analytics.db");
  if (!s.queue || s.queue->path() != path) {
    // Close also resets the retry state and the sent count, so a queue at a new path starts
    // afresh. If opening then fails, the sink stays null and Pump has nothing to do.
    Close();
    try {
      s.queue = std::make_unique<AnalyticsQueue>(path);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("analytics: ") + e.what());
      return;
    }
  }
  OnlineEvents::sink = Keep;
  // Events tracked before Init have met no sink yet; this takes them in.
  for (OnlineEvent& e : OnlineEvents::queue()) Keep(e);
  // Registered once and left in place by Close; without a queue Pump returns at once.
  if (s.callback < 0) s.callback = engine::Engine::AddStageCallback(engine::Stage::PostLate, [] { Pump(); });
}

void AnalyticsSender::Close() {
  State& s = S();
  OnlineEvents::sink = nullptr;
  s.queue.reset();
  s.sending = false;
  ++s.generation;
  s.nextAttemptAt = 0;
  s.retryWait = kFirstRetrySeconds;
  s.warned = false;
  s.sent = 0;
}

AnalyticsQueue* AnalyticsSender::queue() { return S().queue.get(); }
bool AnalyticsSender::sending() { return S().sending; }
int AnalyticsSender::batchesSent() { return S().sent; }

void AnalyticsSender::Pump() {
  State& s = S();
  if (!s.queue || s.sending || engine::Time::unscaledTime < s.nextAttemptAt) return;
  Send();
}

engine::Task AnalyticsSender::Send() {
  State& s = S();
  AnalyticsQueue::Batch batch;
  try {
    batch = s.queue->NextBatch(kBatch);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("analytics: ") + e.what());
    // A queue that cannot be read waits the longest time straight away, so the error is not logged
    // every frame.
    s.nextAttemptAt = engine::Time::unscaledTime + kLongestRetrySeconds;
    co_return;
  }
  // Nothing to send: sending is still false, so the next frame may ask again.
  if (batch.id.empty()) co_return;
  json events = json::array();
  for (const AnalyticsQueue::Event& e : batch.events) {
    json j = json::object();
    j["id"] = e.id;
    j["name"] = e.name;
    j["timeMs"] = e.timeMs;
    j["properties"] = e.properties;
    if (!e.user.empty()) j["user"] = e.user;
    events.push_back(std::move(j));
  }
  s.sending = true;
  const uint64_t generation = s.generation;
  // However the wait ends (an answer, or the request dropped with the client's worker), the next batch may go.
  struct Sending {
    uint64_t generation;
    // Also runs when the suspended coroutine is destroyed. The generation check keeps a send from
    // before Close from clearing the flag of a newer one.
    ~Sending() {
      if (S().generation == generation) S().sending = false;
    }
  } sendingGuard{generation};
  json body = json::object();
  body["batchId"] = batch.id;
  body["client"] = s.clientId;
  body["channel"] = s.channel;
  body["version"] = s.version;
  body["events"] = std::move(events);
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/analytics/batches", std::move(body));
  // Has to come before any use of s.queue, which may now be null or a different queue.
  if (generation != S().generation) co_return;  // the queue was closed meanwhile
  // 408 (timeout) and 429 (too many requests) are passing conditions, so they are retried like a
  // 503; a 400 would come back the same each time.
  const bool refused = a.status >= 400 && a.status < 500 && a.status != 408 && a.status != 429;
  if (a.ok() || refused) {
    if (refused)
      Debug::LogError("analytics: the service refused batch " + batch.id + " (" + std::to_string(batch.events.size()) +
                      " events): " + a.error() + "; it is dropped");
    try {
      // If this fails, the rows keep their batch id and the same batch is offered again.
      s.queue->Acknowledge(batch.id);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("analytics: ") + e.what());
    }
    if (a.ok()) ++s.sent;
    s.retryWait = kFirstRetrySeconds;
    s.warned = false;
    co_return;
  }
  // One warning for a run of failures; the next answered batch arms it again.
  if (!s.warned) Debug::LogWarning("analytics: sending failed (" + a.error() + "); the events stay queued and are sent again");
  s.warned = true;
  s.nextAttemptAt = engine::Time::unscaledTime + s.retryWait;
  // Doubled after use, so the waits run 1, 2, 4, 8, 16, 32 and then 60 seconds.
  s.retryWait = std::min(kLongestRetrySeconds, s.retryWait * 2);
}
