// The developer services' request handler: any request a client can send answers a status with a JSON
// object, never throws, never aborts, and a refusal carries an error code. One service on an SQLite file in
// shared memory lives for the whole run, so requests build on what earlier ones wrote (accounts, boards, run
// tokens), as a server's do.
//
// An input is one request as text:
//   line 1: METHOD TARGET            e.g. "POST /v1/statistics" or "GET /v1/leaderboards/kills/top?limit=5"
//   line 2: the Authorization value; "$ME" stands for the signed-in player's token of this run
//   rest:   the body; every "$RUN" in it becomes a run token issued just before the request
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "services/devservices/Service.h"
#include "services/devservices/SqliteStore.h"

namespace {

struct Fixture {
  std::string file;
  std::unique_ptr<devservices::Service> service;
  std::string me;  // "Bearer TOKEN" of an anonymous player signed in at start
  int64_t now = 1'767'225'600'000;  // 2026-01-01, moved on a second by every request

  static void Remove(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  ~Fixture() {
    service.reset();
    if (!file.empty()) Remove(file);
  }
};

Fixture& Get() {
  static Fixture f;
  if (f.service) return f;
  const std::string dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  f.file = dir + "/inkblade-fuzz-services-" + std::to_string(getpid()) + ".db";
  Fixture::Remove(f.file);
  devservices::ServiceConfig config;
  config.secret = "fuzz-secret";
  config.writesPerMinute = 1 << 30;  // the limiter is tested on its own; here it would refuse everything
  config.writeBurst = 1 << 30;
  config.log = [](const std::string&) {};
  config.clock = [] { return Get().now; };
  f.service = std::make_unique<devservices::Service>(std::make_shared<devservices::SqliteStore>(f.file), config);
  return f;
}

void Check(const devservices::ServiceResponse& r) {
  if (r.status < 200 || r.status > 599) std::abort();
  if (!r.body.is_object()) std::abort();
  if (r.status >= 400) {
    const auto e = r.body.find("error");
    if (e == r.body.end() || !e->is_string() || e->get<std::string>().empty()) std::abort();
  }
  (void)r.body.dump();  // what the server would send must serialise (valid UTF-8 included)
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = Get();
  if (f.me.empty()) {
    devservices::ServiceRequest signIn{"POST", "/v1/signin/anonymous", {}, "", "", "{}"};
    const auto r = f.service->Handle(signIn);
    if (r.status != 200) std::abort();
    f.me = "Bearer " + r.body["token"].get<std::string>();
  }
  if (size > 64 * 1024) return 0;  // the server refuses larger bodies before they reach the handler
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t first = text.find('\n');
  const std::string head = text.substr(0, first);
  const size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
  std::string auth = first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
  std::string body = second == std::string::npos ? "" : text.substr(second + 1);
  const size_t space = head.find(' ');
  devservices::ServiceRequest request;
  request.method = head.substr(0, space);
  devservices::Service::SplitTarget(space == std::string::npos ? "" : head.substr(space + 1), request.path,
                                    request.query);
  Replace(auth, "$ME", f.me);
  request.authorization = auth;
  if (body.find("$RUN") != std::string::npos) {
    devservices::ServiceRequest run{"POST", "/v1/runs", {}, f.me, "", "{}"};
    const auto r = f.service->Handle(run);
    Check(r);
    Replace(body, "$RUN", r.status == 200 ? r.body["runToken"].get<std::string>() : "");
  }
  request.body = body;
  f.now += 1000;
  Check(f.service->Handle(request));
  return 0;
}
