// The analytics queue against a game killed at any moment while it queues and sends: a child process
// tracks numbered events as fast as it can, frame after frame, sending them to the embedded services in
// the data folder, and reports each event once Track has returned (from then on it is queued); the parent
// kills it with SIGKILL at a random moment, over and over. Then a last launch sends what is left. The
// service must hold every event that was reported queued, and no event twice. GAME_CRASH_KILLS sets the
// number of kills (200 by default).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "GameTypes.h"
#include "engine/platform/Platform.h"
#include "harness/TestHost.h"
#include "online/AnalyticsQueue.h"
#include "online/AnalyticsSender.h"
#include "online/OnlineEvents.h"
#include "online/ServicesClient.h"
#include "services/devservices/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPerChild = 1000000;  // event n of child k is numbered k * kPerChild + n

[[noreturn]] void QueueAndSendUntilKilled(testing_host::TestHost& host, int reportFd, int child) {
  ServicesClient::Configure("");
  ServicesClient::SetWaitForReplies(false);  // as a window runs: answers come back while frames go on
  AnalyticsSender::Init("client", "taptap", "1.0.0");
  for (int n = 0;; ++n) {
    OnlineEvents::Track("ad_click", {{"n", std::to_string(child * kPerChild + n)}});
    if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(3);
    host.Step(1);  // the frame's end sends the next batch when none is in flight
  }
}

TEST(AnalyticsCrash, AKillAtAnyMomentLosesNoQueuedEventAndSendsNoneTwice) {
  const int kills = testing_host::CrashKills();
  testing_host::TestHost host;
  RegisterGameTypes();
  const fs::path folder = testing_host::FreshDataFolder("analytics_crash");
  host.EmptyScene("Crash");
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> pause(0, 50000);  // microseconds after the child's first queued event

  std::map<int, int> reported;  // child -> events reported queued
  int midSend = 0;              // kills that came while a batch waited for its answer
  for (int k = 0; k < kills; ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      QueueAndSendUntilKilled(host, fds[1], k);
    }
    ::close(fds[1]);
    int last = -1;
    ASSERT_EQ(::read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last)) << "the child never queued";
    ::usleep(static_cast<useconds_t>(pause(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself at kill " << k;
    for (int v; ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) last = v;
    ::close(fds[0]);
    reported[k] = last + 1;
    // Was a batch on its way to the service when the kill came?
    if (AnalyticsQueue(folder.string() + "/analytics.db").InFlight() > 0) ++midSend;
  }

  // The next launch sends whatever the kills left in the queue.
  ServicesClient::Configure("");
  ServicesClient::SetWaitForReplies(true);
  AnalyticsSender::Init("client", "taptap", "1.0.0");
  const int64_t left = AnalyticsSender::queue()->Count();
  ASSERT_TRUE(host.StepUntil([] { return AnalyticsSender::queue()->Count() == 0 && !AnalyticsSender::sending(); }, 60 * 60));
  AnalyticsSender::Close();
  ServicesClient::Shutdown();

  devservices::SqliteStore store((folder / "services.db").string());
  std::map<int, int> seen;  // event number -> times the service holds it
  int64_t total = 0;
  for (int64_t skip = 0;; skip += 10000) {
    const auto events = store.Events(skip, 10000);
    for (const auto& e : events) ++seen[std::stoi(nlohmann::json::parse(e.properties).value("n", "-1"))];
    total += static_cast<int64_t>(events.size());
    if (events.size() < 10000) break;
  }
  int queued = 0, beyond = 0;
  for (const auto& [k, count] : reported) {
    queued += count;
    for (int n = 0; n < count; ++n)
      ASSERT_EQ(seen[k * kPerChild + n], 1) << "event " << n << " of launch " << k << " was queued";
    // An event whose Track had finished writing when the kill came, but was not yet reported, is kept once too.
    for (int n = count; seen.count(k * kPerChild + n); ++n) ++beyond;
  }
  for (const auto& [n, times] : seen) EXPECT_EQ(times, 1) << "event " << n << " is held twice";
  EXPECT_EQ(total, static_cast<int64_t>(seen.size()));
  std::cout << "[ events   ] " << queued << " reported queued across " << kills << " kills (" << beyond
            << " more queued as the kill came; " << midSend << " kills while a batch was being sent), " << left
            << " left for the last launch, " << total << " held by the service, none twice\n";
  EXPECT_GT(queued, kills);  // the kills landed among queued events, not before the first
  EXPECT_GT(midSend, 0);     // and some while a batch was on its way
  fs::remove_all(folder);
}

}  // namespace
