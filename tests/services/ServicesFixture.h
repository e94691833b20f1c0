#pragma once
// One fixture for the three ways the services run: in the caller's process on SQLite (the game's
// embedded default), and as a devservices server on SQLite or on Redis. Each case gets its own
// scratch folder, store and processes.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <functional>
#include <string>

#include "tests/services/ServiceProcesses.h"

namespace services_test {

enum class Backend { InProcess, SqliteServer, RedisServer };

inline std::string BackendName(const testing::TestParamInfo<Backend>& i) {
  return i.param == Backend::InProcess ? "InProcess" : i.param == Backend::SqliteServer ? "SqliteServer" : "RedisServer";
}

inline int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

/// A signed-in player: the header to send and the user's id.
struct Player {
  std::string auth;
  std::string id;
  json user;
};

/// A request the services must refuse, and how: the status and the error code.
struct Refusal {
  const char* name;
  std::string method, target, body, auth;
  int status;
  std::string error;
};

class ServicesFixture : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { StartBackend(); }

  /// Starts the case's service: `configure` adjusts the embedded service's settings, `serverEnv` gives a
  /// server program the same settings as the deployment's variables.
  void StartBackend(const std::function<void(devservices::ServiceConfig&)>& configure = {},
                    std::map<std::string, std::string> serverEnv = {}) {
    switch (GetParam()) {
      case Backend::InProcess: {
        auto store = std::make_shared<devservices::SqliteStore>((dir_.path / "embedded.db").string());
        devservices::ServiceConfig config;
        config.secret = kSecret;
        config.clock = [this] { return WallMs() + offsetMs_; };
        config.log = [this](const std::string& line) { serviceLog_ += line + "\n"; };
        if (configure) configure(config);
        service_ = std::make_unique<devservices::Service>(store, config);
        endpoint_ = std::make_unique<InProcessEndpoint>(*service_);
        break;
      }
      case Backend::SqliteServer:
        server_ = std::make_unique<DevServer>(dir_.path, 0, std::move(serverEnv));
        endpoint_ = std::make_unique<HttpEndpoint>(server_->port());
        break;
      case Backend::RedisServer:
        redis_ = std::make_unique<RedisServer>(dir_.path);
        server_ = std::make_unique<DevServer>(dir_.path, redis_->port(), std::move(serverEnv));
        endpoint_ = std::make_unique<HttpEndpoint>(server_->port());
        break;
    }
  }

  /// Sends each request, which must be refused with its status and error and a message for people.
  template <size_t N>
  void ExpectRefused(const Refusal (&cases)[N]) {
    for (const Refusal& c : cases) {
      Answer a = Call(c.method, c.target, c.body, c.auth);
      EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
      EXPECT_EQ(a.error(), c.error) << c.name << ": " << a.body;
      EXPECT_TRUE(a.body.is_object() && a.body.contains("message")) << c.name;
    }
  }

  Answer Call(const std::string& method, const std::string& target, const std::string& body = "",
              const std::string& auth = "") {
    return endpoint_->Call(method, target, body, auth);
  }
  Player Anonymous() {
    Answer a = Call("POST", "/v1/signin/anonymous", "{}");
    EXPECT_EQ(a.status, 200) << a.body;
    return {"Bearer " + a.body.value("token", ""), a.body["user"].value("objectId", ""), a.body["user"]};
  }
  Player Account(const std::string& username, const std::string& birthDate = "", const std::string& nickname = "") {
    json b{{"username", username}, {"password", "secret-" + username}};
    if (!birthDate.empty()) b["birthDate"] = birthDate;
    if (!nickname.empty()) b["nickname"] = nickname;
    Answer a = Call("POST", "/v1/signin/account", b.dump());
    EXPECT_EQ(a.status, 200) << a.body;
    return {"Bearer " + a.body.value("token", ""), a.body["user"].value("objectId", ""), a.body["user"]};
  }
  std::string StartRun(const Player& p) {
    Answer a = Call("POST", "/v1/runs", "{}", p.auth);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body.value("runToken", "");
  }
  /// Starts a run and uploads `stats` for it at once (a run of 0 s).
  Answer Upload(const Player& p, const json& stats, double runSeconds = 0) {
    const json b{{"runToken", StartRun(p)}, {"runSeconds", runSeconds}, {"statistics", stats}};
    return Call("POST", "/v1/statistics", b.dump(), p.auth);
  }
  json Top(const std::string& board, const std::string& query = "") {
    Answer a = Call("GET", "/v1/leaderboards/" + board + "/top" + query);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body["rankings"];
  }
  /// What the service logged: the in-process log, or the server's output.
  std::string ServiceLog() const { return server_ ? server_->Log() : serviceLog_; }

  ScratchDir dir_;
  int64_t offsetMs_ = 0;
  std::string serviceLog_;
  std::unique_ptr<devservices::Service> service_;
  std::unique_ptr<RedisServer> redis_;
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace services_test
