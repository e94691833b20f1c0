#pragma once
// The services' test harness: a redis-server and devservices servers of the test's own on free
// loopback ports and scratch folders, started and stopped (or killed) by their process ids, and the
// three ways a test reaches the service: in-process, and over HTTP to a server on SQLite or on Redis.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/devservices/RedisStore.h"
#include "services/devservices/Service.h"
#include "services/devservices/SqliteStore.h"

extern char** environ;

namespace services_test {

using nlohmann::json;
namespace fs = std::filesystem;

inline const std::string kSecret = "test-secret-0123456789abcdef";

/// A port nobody listens on right now.
inline int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(s);
    throw std::runtime_error("no free port");
  }
  close(s);
  return ntohs(a.sin_port);
}

/// A scratch folder, removed with its contents at the end.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string t = (fs::temp_directory_path() / "inkblade_services_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

/// A child process started with extra environment, its output in `log`; stopped by its pid.
class Child {
 public:
  void Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, const fs::path& log) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    const int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  }
  /// Sends `sig` to the process and waits for it; answers its exit status (or 128 + the signal).
  int Signal(int sig) {
    if (pid_ <= 0) return -1;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  pid_t pid() const { return pid_; }
  ~Child() { Signal(SIGKILL); }

 private:
  pid_t pid_ = -1;
};

/// Runs `ready` every 20 ms until it holds or `seconds` pass.
template <class F>
bool WaitFor(F&& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

/// A redis-server of the test's own, append-only (every write on disk before its reply), no snapshots.
class RedisServer {
 public:
  explicit RedisServer(const fs::path& dir) : dir_(dir), port_(FreePort()) { Start(); }
  void Start() {
    child_.Start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--appendonly", "yes",
                  "--appendfsync", "always", "--dir", dir_.string(), "--save", "", "--daemonize", "no"},
                 {}, dir_ / "redis.log");
    if (!WaitFor([&] { return Healthy(); }, 10)) throw std::runtime_error("redis-server did not come up");
  }
  bool Healthy() {
    try {
      return devservices::RedisStore("127.0.0.1", port_).Healthy();
    } catch (const devservices::StoreError&) {
      return false;
    }
  }
  /// Kills it without warning (SIGKILL); Start() brings it back from its append-only file.
  void Kill() { child_.Signal(SIGKILL); }
  void Stop() { child_.Signal(SIGTERM); }
  int port() const { return port_; }
  pid_t pid() const { return child_.pid(); }

 private:
  fs::path dir_;
  int port_;
  Child child_;
};

inline std::string DevservicesBinary() {
  return (fs::path(GAME_BINARY).parent_path().parent_path() / "services" / "devservices").string();
}

/// A devservices server on its own port: on SQLite (`redisPort` 0) or on the given Redis.
class DevServer {
 public:
  DevServer(const fs::path& dir, int redisPort, std::map<std::string, std::string> env = {})
      : dir_(dir), redisPort_(redisPort), env_(std::move(env)) {
    env_.emplace("DEVSERVICES_SECRET", kSecret);
    port_ = FreePort();
    Start();
  }
  void Start() {
    const fs::path portFile = dir_ / ("port_" + std::to_string(port_));
    fs::remove(portFile);
    std::vector<std::string> args{DevservicesBinary(), "--port", std::to_string(port_), "--port-file", portFile.string()};
    if (redisPort_) {
      args.insert(args.end(), {"--store", "redis", "--redis", "127.0.0.1:" + std::to_string(redisPort_)});
    } else {
      args.insert(args.end(), {"--store", "sqlite", "--sqlite", (dir_ / "devservices.db").string()});
    }
    child_.Start(args, env_, dir_ / "devservices.log");
    if (!WaitFor([&] { return fs::exists(portFile); }, 20))
      throw std::runtime_error("devservices did not come up; see " + (dir_ / "devservices.log").string());
    httplib::Client cli("127.0.0.1", port_);
    if (!WaitFor([&] { auto r = cli.Get("/v1/health"); return r && r->status == 200; }, 10))
      throw std::runtime_error("devservices is not healthy");
  }
  /// Kills it without warning (SIGKILL).
  int Kill() { return child_.Signal(SIGKILL); }
  /// Stops it as an operator would (SIGTERM); answers its exit status.
  int Stop() { return child_.Signal(SIGTERM); }
  bool Running() const { return child_.Running(); }
  int port() const { return port_; }
  std::string Log() const {
    std::ifstream in(dir_ / "devservices.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path dir_;
  int redisPort_;
  std::map<std::string, std::string> env_;
  int port_ = 0;
  Child child_;
};

/// One answer: status and JSON body (null when the body was not JSON).
struct Answer {
  int status = 0;
  json body;
  std::string error() const { return body.is_object() ? body.value("error", "") : ""; }
};

/// How a test reaches the service.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  /// `authorization` is the whole header value ("Bearer ..."), empty for none.
  virtual Answer Call(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& authorization = "") = 0;
};

class InProcessEndpoint : public Endpoint {
 public:
  explicit InProcessEndpoint(devservices::Service& s) : service_(s) {}
  Answer Call(const std::string& method, const std::string& target, const std::string& body,
              const std::string& authorization) override {
    devservices::ServiceRequest r;
    r.method = method;
    devservices::Service::SplitTarget(target, r.path, r.query);
    r.body = body;
    r.authorization = authorization;
    const auto out = service_.Handle(r);
    // Through text, as a remote answer would come.
    return {out.status, json::parse(out.body.dump())};
  }

 private:
  devservices::Service& service_;
};

class HttpEndpoint : public Endpoint {
 public:
  explicit HttpEndpoint(int port) : cli_("127.0.0.1", port) { cli_.set_read_timeout(10, 0);
    cli_.set_tcp_nodelay(true);
  }
  Answer Call(const std::string& method, const std::string& target, const std::string& body,
              const std::string& authorization) override {
    httplib::Headers h;
    if (!authorization.empty()) h.emplace("Authorization", authorization);
    httplib::Result res = method == "GET"    ? cli_.Get(target.c_str(), h)
                          : method == "POST" ? cli_.Post(target.c_str(), h, body, "application/json")
                          : method == "PUT"  ? cli_.Put(target.c_str(), h, body, "application/json")
                                             : cli_.Delete(target.c_str(), h);
    if (!res) return {0, nullptr};
    return {res->status, json::parse(res->body, nullptr, false)};
  }

 private:
  httplib::Client cli_;
};

}  // namespace services_test
