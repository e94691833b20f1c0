// The game binary end to end: an endless autoplay run on the embedded services, then
// `game --leaderboard kills` lists the run's kills in the top ten.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/services/ServiceProcesses.h"

namespace {

// Runs cmd through a shell and returns what it prints on standard output, so callers add 2>&1 to
// catch error messages too. status receives the raw value from pclose: 0 for exit code 0,
// otherwise to be read with WEXITSTATUS, or -1 if the pipe could not be opened.
std::string RunAndRead(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  status = p ? pclose(p) : -1;
  return out;
}

TEST(LeaderboardCommand, PrintsTheTopTenWithTheAutoplayRunsKills) {
  services_test::ScratchDir dir;
  const std::string data = (dir.path / "data").string() + "/";
  const std::string dump = (dir.path / "dump.json").string();
  const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
  int status = 0;
  RunAndRead(env + "'" GAME_BINARY "' --headless --scene Endless --autoplay --seed 1 --frames 20000 --data-dir '" +
                 data + "' --dump-state '" + dump + "' 2>&1",
             status);
  ASSERT_EQ(status, 0);
  std::ifstream in(dump);
  const nlohmann::json state = nlohmann::json::parse(in);
  const int kills = state["level"]["killTotal"];
  ASSERT_GT(kills, 0);
  ASSERT_TRUE(state["level"].value("isEndless", true));

  // A second process gets the same data folder, because the embedded services keep the finished
  // run's score there.
  const std::string out = RunAndRead(env + "'" GAME_BINARY "' --leaderboard kills --data-dir '" + data + "' 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("无尽模式 最多击杀 (embedded)"), std::string::npos) << out;
  // The leading line break ties rank 1 to the start of a line. The tab and line break around the
  // kills below make them a whole field, so 12 matches neither 112 nor 123.
  EXPECT_NE(out.find("\n1\t剑客"), std::string::npos) << out;
  EXPECT_NE(out.find("\t" + std::to_string(kills) + "\n"), std::string::npos) << out;

  // An unknown board name exits with 2, distinct from the 1 of an unreachable server.
  const std::string bad = RunAndRead(env + "'" GAME_BINARY "' --leaderboard score --data-dir '" + data + "' 2>&1", status);
  EXPECT_EQ(WEXITSTATUS(status), 2) << bad;
  // A server that is not there: refused with the reason, status 1.
  const std::string none = RunAndRead(env + "'" GAME_BINARY "' --leaderboard kills --services http://127.0.0.1:" +
                                          std::to_string(services_test::FreePort()) + " 2>&1",
                                      status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << none;
  EXPECT_NE(none.find("unreachable"), std::string::npos) << none;
}

}  // namespace
