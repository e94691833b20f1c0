// The servers under many players at once, and killed in the middle of it: every best a server
// acknowledged is still stored afterwards. Short runs; scripts/services-load gives the full figures.
#include <gtest/gtest.h>

#include <thread>

#include "services/devservices/LoadDriver.h"
#include "tests/services/ServiceProcesses.h"

namespace services_test {
namespace {

using devservices::LoadDriver;
using devservices::LoadOptions;
using devservices::LoadReport;

// Loads of a few seconds do not meet the write limit a player would.
const std::map<std::string, std::string> kLoadLimits{{"DEVSERVICES_WRITES_PER_MINUTE", "1000000"},
                                                     {"DEVSERVICES_WRITE_BURST", "100000"}};

LoadOptions Options(int port, int clients, double seconds) {
  LoadOptions o;
  o.port = port;
  o.clients = clients;
  o.seconds = seconds;
  return o;
}

void ExpectEveryBestKept(int port, const LoadReport& r) {
  EXPECT_TRUE(LoadDriver::LostBests("127.0.0.1", port, r).empty()) << testing::PrintToString(
      LoadDriver::LostBests("127.0.0.1", port, r));
}

TEST(ServicesLoad, ManyPlayersOnEachStoreGetAnswersAndKeepTheirBests) {
  for (bool redis : {false, true}) {
    SCOPED_TRACE(redis ? "redis" : "sqlite");
    ScratchDir dir;
    std::unique_ptr<RedisServer> r;
    if (redis) r = std::make_unique<RedisServer>(dir.path);
    DevServer server(dir.path, redis ? r->port() : 0, kLoadLimits);
    const LoadReport report = LoadDriver::Run(Options(server.port(), 16, 1.5));
    std::cout << (redis ? "redis: " : "sqlite: ") << LoadDriver::Describe(report) << "\n";
    EXPECT_EQ(report.players.size(), 16u);
    EXPECT_GT(report.ok, 100u);
    EXPECT_EQ(report.unavailable, 0u);
    EXPECT_EQ(report.refused, 0u);
    ExpectEveryBestKept(server.port(), report);
  }
}

TEST(ServicesFault, RedisKilledMidLoadComesBackFromItsAppendOnlyFileWithEveryAcknowledgedBest) {
  ScratchDir dir;
  RedisServer redis(dir.path);
  DevServer server(dir.path, redis.port(), kLoadLimits);
  LoadReport report;
  std::thread load([&] { report = LoadDriver::Run(Options(server.port(), 16, 3.0)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  redis.Kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  redis.Start();
  load.join();
  std::cout << "redis killed mid-load: " << LoadDriver::Describe(report) << "\n";
  // The store was away for a while: some requests found it so, and the server said so.
  EXPECT_GT(report.unavailable, 0u);
  EXPECT_GT(report.ok, 100u);
  EXPECT_TRUE(server.Running());
  ExpectEveryBestKept(server.port(), report);
}

TEST(ServicesFault, SqliteServerKilledMidWriteKeepsEveryAcknowledgedBest) {
  ScratchDir dir;
  auto server = std::make_unique<DevServer>(dir.path, 0, kLoadLimits);
  LoadReport report;
  std::thread load([&] { report = LoadDriver::Run(Options(server->port(), 16, 1.5)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(server->Kill(), 128 + SIGKILL);
  load.join();
  std::cout << "sqlite server killed mid-write: " << LoadDriver::Describe(report) << "\n";
  EXPECT_GT(report.ok, 50u);
  // Brought back on the same file (and port), it holds every best it answered for.
  server->Start();
  ExpectEveryBestKept(server->port(), report);
}

}  // namespace
}  // namespace services_test
