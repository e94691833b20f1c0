/*
 * Passes requests from the game to one worker thread, started by the first request, and brings the
 * answers back. Request enters a completion source under the job's id, and the worker posts the
 * answer to the main thread, where Complete finds that source again. RequestNow skips this table:
 * the worker writes straight into the caller's variable while the caller waits. The worker's mutex
 * guards what both threads touch, and a change of server goes through Shutdown first, so a worker
 * never outlives its settings.
 */
#include "online/ServicesClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/async/AsyncScheduler.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "online/EmbeddedServices.h"
#include "online/RemoteServices.h"
#include "save/AtomicFile.h"
#include "services/devservices/Settings.h"

namespace {

struct Job {
  uint64_t id;
  std::string where;  // the server's address, or the embedded service's file
  ServiceCall call;
  ServiceAnswer* answerNow = nullptr;  // RequestNow: the answer goes here instead of to the main thread
};

/// The worker and its queue; the transports live on the worker thread only.
struct Worker {
  // Guards the queue, finished, stopping and exiting. The transport members need no lock, as only
  // the worker uses them once it runs.
  std::mutex mutex;
  std::condition_variable wake, done;
  std::deque<Job> queue;
  uint64_t finished = 0;  // the last job done; jobs run in the order of their ids
  bool stopping = false;
  bool exiting = false;  // the process ends: answers go nowhere
  std::thread thread;

  std::string transportWhere;
  std::unique_ptr<ServicesTransport> transport;
  int64_t wallAtStartMs = 0;

  // Reuses the transport while the jobs name the same place and builds another when it changes.
  // Exceptions become an answer with status 0, since one leaving the thread's function would end
  // the process.
  ServiceAnswer Run(const Job& job, const std::string& clientToken) {
    try {
      if (!transport || transportWhere != job.where) {
        transport.reset();
        if (job.where.rfind("http", 0) == 0) {
          transport = std::make_unique<RemoteServices>(job.where, clientToken);
        } else {
          transport = std::make_unique<EmbeddedServices>(job.where, job.where + ".secret", wallAtStartMs);
        }
        transportWhere = job.where;
      }
      return transport->Exchange(job.call);
    } catch (const std::exception& e) {
      // Dropped after a failure, so the next job builds a new one even for the same place.
      transport.reset();
      return {0, nlohmann::json{{"error", "unreachable"}, {"message", e.what()}}};
    }
  }
};

struct State {
  /// At the process's end, whatever is still queued is dropped and the worker joined.
  ~State() {
    if (!worker) return;
    {
      std::lock_guard lock(worker->mutex);
      worker->queue.clear();
      worker->stopping = true;
      worker->exiting = true;
    }
    worker->wake.notify_all();
    // Joining waits for the job being run; destroying a thread that is still joinable would
    // terminate the process.
    worker->thread.join();
  }
  std::string url, clientToken;
  bool wait = false;
  uint64_t nextId = 1;
  std::map<uint64_t, engine::TaskCompletionSource<ServiceAnswer>> pending;  // main thread only
  std::unique_ptr<Worker> worker;
};

State& S() {
  static State s;
  return s;
}

int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string WhereNow() {
  return S().url.empty() ? engine::Platform::PathInDataFolder("services.db") : S().url;
}

void Complete(uint64_t id, ServiceAnswer answer) {
  auto it = S().pending.find(id);
  // Shutdown clears the table, so an answer posted before it may arrive here afterwards; it is
  // dropped.
  if (it == S().pending.end()) return;
  // Copied out and erased before it is completed, so the table no longer holds this request if the
  // completion starts another one.
  auto tcs = it->second;
  S().pending.erase(it);
  tcs.TrySetResult(std::move(answer));
}

Worker& StartedWorker() {
  State& s = S();
  if (!s.worker) {
    s.worker = std::make_unique<Worker>();
    // The wall time at which the game's clock stood at zero: at wall time 1000000 ms with 2.5 s
    // elapsed it is 997500.
    s.worker->wallAtStartMs = WallMs() - static_cast<int64_t>(engine::Time::unscaledTime * 1000.0);
    Worker* w = s.worker.get();
    // The thread gets its own copy and so never reads the shared State.
    const std::string token = s.clientToken;
    w->thread = std::thread([w, token] {
      for (;;) {
        Job job;
        {
          std::unique_lock lock(w->mutex);
          w->wake.wait(lock, [&] { return w->stopping || !w->queue.empty(); });
          // Stopping alone does not end the loop: jobs still queued are run first, unless the
          // queue was cleared as at the process's end.
          if (w->queue.empty()) return;
          job = std::move(w->queue.front());
          w->queue.pop_front();
        }
        // Run without the lock, so other requests can be queued while the exchange blocks.
        ServiceAnswer answer = w->Run(job, token);
        bool exiting;
        {
          std::lock_guard lock(w->mutex);
          exiting = w->exiting;
        }
        if (job.answerNow) {
          *job.answerNow = std::move(answer);
        } else if (!exiting) {
          const uint64_t id = job.id;
          engine::AsyncScheduler::PostToMainThread([id, answer = std::move(answer)]() mutable { Complete(id, std::move(answer)); });
        }
        {
          std::lock_guard lock(w->mutex);
          // Set only after the answer has been stored or posted, so a waiter that sees its id
          // finished can rely on the answer being in place.
          w->finished = job.id;
        }
        w->done.notify_all();
      }
    });
  }
  return *s.worker;
}

ServiceCall MakeCall(const std::string& method, const std::string& target, const nlohmann::json& body, bool signedIn) {
  ServiceCall c;
  c.method = method;
  c.target = target;
  // A null body means no body at all; dumping it would send the text "null".
  c.body = body.is_null() ? std::string() : body.dump();
  if (signedIn) {
    // Read from the kept file for each signed-in call, so a session kept or forgotten in between
    // counts at once. Without a token the call goes out with no authorization.
    const std::string token = ServicesClient::SessionToken();
    if (!token.empty()) c.authorization = "Bearer " + token;
  }
  c.gameNowMs = static_cast<int64_t>(engine::Time::unscaledTime * 1000.0);
  return c;
}

/// A headless run waits this long at most for one answer; then it goes on and the answer arrives as in a window.
constexpr std::chrono::seconds kLongestWait{30};

/// Queues a job and, when asked, waits until it is done. A job whose answer goes to the caller's variable is
/// always waited for; any other wait is bounded, so a service that never answers cannot stop the game.
void Enqueue(Job job, bool wait) {
  Worker& w = StartedWorker();
  const uint64_t id = job.id;
  const bool answerHere = job.answerNow != nullptr;
  // The id and this text are taken before the job is moved into the queue, as both are needed
  // later.
  const std::string what = job.call.method + " " + job.call.target;
  std::unique_lock lock(w.mutex);
  w.queue.push_back(std::move(job));
  w.wake.notify_one();
  if (!wait) return;
  // At least, not equal: the worker may already have gone on. A waiter for job 7 that wakes when
  // finished is 8 is still done.
  auto done = [&] { return w.finished >= id; };
  if (answerHere) {
    // No time limit here, because the worker writes through a pointer to the caller's local
    // variable, which must outlive the job.
    w.done.wait(lock, done);
  } else if (!w.done.wait_for(lock, kLongestWait, done)) {
    engine::Debug::LogError("online services: no answer to " + what + " within " +
                            std::to_string(kLongestWait.count()) + " s; the run goes on without it");
  }
}

std::string SessionFile() {
  // One kept sign-in per services: the embedded one, or each server's.
  return engine::Platform::PathInDataFolder(S().url.empty() ? "services_session" : "services_session_remote");
}

}  // namespace

void ServicesClient::Configure(const std::string& url, const std::string& clientToken) {
  // Ends the old worker before the settings change, as it holds the former token and its open
  // requests belong to the former server.
  Shutdown();
  S().url = url;
  while (!S().url.empty() && S().url.back() == '/') S().url.pop_back();
  S().clientToken = clientToken;
}

void ServicesClient::ConfigureFromSettings() {
  try {
    // Both settings are read before Configure runs, so an exception while reading them leaves the
    // former server in use.
    devservices::Settings settings("INKBLADE_SETTINGS");
    Configure(settings.Get("INKBLADE_SERVICES_URL"), settings.Get("INKBLADE_CLIENT_TOKEN"));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("online services: ") + e.what());
  }
}

std::string ServicesClient::Where() { return S().url.empty() ? "embedded" : S().url; }

void ServicesClient::SetWaitForReplies(bool wait) { S().wait = wait; }

engine::TaskOf<ServiceAnswer> ServicesClient::Request(std::string method, std::string target, nlohmann::json body,
                                                      bool signedIn) {
  State& s = S();
  const uint64_t id = s.nextId++;
  engine::TaskCompletionSource<ServiceAnswer> tcs;
  // The map's copy and the local one stand for the same task: Complete fulfils the first, the
  // caller awaits the second.
  s.pending.emplace(id, tcs);
  Enqueue(Job{id, WhereNow(), MakeCall(method, target, body, signedIn)}, s.wait);
  return tcs.task();
}

ServiceAnswer ServicesClient::RequestNow(const std::string& method, const std::string& target,
                                         const nlohmann::json& body, bool signedIn) {
  ServiceAnswer answer;
  Enqueue(Job{S().nextId++, WhereNow(), MakeCall(method, target, body, signedIn), &answer}, true);
  return answer;
}

std::string ServicesClient::SessionToken() {
  const nlohmann::json j = ReadKeptJson(SessionFile());
  // The remote servers share one session file, so the address kept in it must match; a token is
  // not sent to a server it was not kept for.
  if (!j.is_object() || j.value("services", "") != Where()) return "";
  return j.value("token", "");
}

void ServicesClient::KeepSession(const std::string& token) {
  WriteKept(SessionFile(), nlohmann::json{{"services", Where()}, {"token", token}});
}

nlohmann::json ServicesClient::ReadKeptJson(const std::string& path) {
  std::string text, error;
  if (AtomicFile::Read(path, text, error) != AtomicFile::ReadResult::Ok) return nullptr;
  try {
    return engine::ParseJsonText(path, text);
  } catch (const engine::DataError& e) {
    engine::Debug::LogWarning(std::string("online services: ") + e.what());
    return nullptr;
  }
}

void ServicesClient::WriteKept(const std::string& path, const nlohmann::json& j) {
  std::string error;
  if (!AtomicFile::Write(path, j.dump() + "\n", error))
    engine::Debug::LogError("online services: cannot write " + path + ": " + error);
}

void ServicesClient::ForgetSession() { std::remove(SessionFile().c_str()); }

// Lets the worker finish what is queued, then joins it. A later request starts a new worker, and
// the ids run on, so a late answer cannot complete a newer request.
void ServicesClient::Shutdown() {
  State& s = S();
  if (s.worker) {
    {
      std::lock_guard lock(s.worker->mutex);
      s.worker->stopping = true;
    }
    s.worker->wake.notify_all();
    s.worker->thread.join();
    s.worker.reset();
  }
  // Requests whose answers never reached the main thread end as cancelled.
  s.pending.clear();
}
