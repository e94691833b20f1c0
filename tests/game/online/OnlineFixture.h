#pragma once
// The game's online managers against the embedded services (their SQLite file in a scratch data
// folder) and against a devservices server on SQLite and on Redis: one fixture, three backends. Answers
// are applied the frame after each request, so the cases step a known number of frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/Link.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "harness/TestHost.h"
#include "online/ServicesClient.h"
#include "online/TapTDSUserManager.h"
#include "save/SaveLoadManager.h"
#include "tests/services/ServicesFixture.h"

namespace online_test {

using services_test::Backend;
using nlohmann::json;

class OnlineFixture : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(5);
    data = scratch.path / "data";
    std::filesystem::create_directories(data);
    engine::Platform::SetPersistentDataPath(data.string() + "/");
    SaveLoadManager::currentData = PlayerData();
    if (GetParam() != Backend::InProcess) {
      if (GetParam() == Backend::RedisServer) redis = std::make_unique<services_test::RedisServer>(scratch.path);
      server = std::make_unique<services_test::DevServer>(scratch.path, redis ? redis->port() : 0);
      ServicesClient::Configure("http://127.0.0.1:" + std::to_string(server->port()));
    } else {
      ServicesClient::Configure("");
    }
    ServicesClient::SetWaitForReplies(true);
  }
  void TearDown() override {
    ServicesClient::Shutdown();
    ServicesClient::Configure("");
    common::ResetLinks();
    engine::Time::timeScale = 1;
  }

  /// Steps until the scene's TapTDSUserManager has signed in.
  void SignIn() {
    ASSERT_TRUE(host.StepUntil([] {
      TapTDSUserManager* u = TapTDSUserManager::Instance();
      return u && u->currentUser.has_value();
    }, 30)) << "signed in";
  }

  /// Another player with `kills` and `combo` on the boards (combo skipped when negative), through the
  /// same services; the scene's own kept sign-in is put back afterwards. Answers the player's id.
  std::string OtherPlayer(int kills, int combo = -1) {
    const std::string own = ServicesClient::SessionToken();
    ServiceAnswer a = ServicesClient::RequestNow("POST", "/v1/signin/anonymous", json::object());
    EXPECT_EQ(a.status, 200);
    ServicesClient::KeepSession(a.body.value("token", ""));
    ServiceAnswer run = ServicesClient::RequestNow("POST", "/v1/runs", json::object(), true);
    json stats{{"kills", kills}};
    if (combo >= 0) stats["combo"] = combo;
    ServiceAnswer up = ServicesClient::RequestNow(
        "POST", "/v1/statistics", json{{"runToken", run.body.value("runToken", "")}, {"runSeconds", 0}, {"statistics", stats}},
        true);
    EXPECT_EQ(up.status, 200) << up.body;
    if (own.empty())
      ServicesClient::ForgetSession();
    else
      ServicesClient::KeepSession(own);
    return a.body["user"].value("objectId", "");
  }
  /// The board's top ten as [id, value] pairs.
  std::vector<std::pair<std::string, int>> Top(const std::string& board) {
    ServiceAnswer a = ServicesClient::RequestNow("GET", "/v1/leaderboards/" + board + "/top");
    std::vector<std::pair<std::string, int>> out;
    for (const json& r : a.body["rankings"]) out.emplace_back(r.value("userId", ""), r.value("value", 0));
    return out;
  }

  services_test::ScratchDir scratch;
  std::filesystem::path data;
  std::unique_ptr<services_test::RedisServer> redis;
  std::unique_ptr<services_test::DevServer> server;
  testing_host::TestHost host;
};

inline std::string BackendName(const testing::TestParamInfo<Backend>& i) { return services_test::BackendName(i); }

}  // namespace online_test
