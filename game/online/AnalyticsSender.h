#pragma once
// The game's analytics: initialised by the sign-in manager (client id, channel "taptap", the game's
// version), it opens the device's queue (analytics.db in the data folder), takes every tracked event into
// it at once, and sends the queue to the service in batches of up to kBatch events, one batch in flight at
// a time, once a frame at most. A batch that gets no answer, or a busy or failing service, is sent again
// after a wait that doubles up to a minute; one the service refuses as malformed is dropped with an error
// (it would be refused for ever). Works in every scene: it is driven by the frame, not by a scene object.
#include <memory>
#include <string>

#include "engine/async/Task.h"

class AnalyticsQueue;

class AnalyticsSender {
 public:
  /// Initialises the analytics (repeated calls keep the open queue while the data folder stays the same).
  static void Init(const std::string& clientId, const std::string& channel, const std::string& version);
  /// Sends the next batch when it is due (called once a frame; public for tools and tests).
  static void Pump();
  /// Closes the queue and forgets the batch in flight (its answer is ignored); tests between cases.
  static void Close();

  /// The open queue, or null before Init.
  static AnalyticsQueue* queue();
  /// True while a batch waits for its answer.
  static bool sending();
  /// Batches acknowledged by the service since Init.
  static int batchesSent();

  static constexpr int kBatch = 40;  // well inside the service's 16 KB body
  static constexpr double kFirstRetrySeconds = 1;
  static constexpr double kLongestRetrySeconds = 60;

 private:
  static engine::Task Send();
};
