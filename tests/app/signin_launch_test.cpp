// The game binary's first launch on a fresh data folder, signed up through the start screen's own screens by
// an input script (taps on the fields and buttons, the nickname and the birth date typed), then launched
// again on the same folder: the second launch signs in silently and the time played today goes on from
// what the first one kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "harness/GameRun.h"
#include "harness/TestHost.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

class SignInLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("signin_launch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// The kept count of the data folder "player_data": its day and seconds.
  Json Kept() const { return Json::parse(testing_host::ReadFile((dir / "player_data" / "playtime.json").string())); }
  testing_host::GameRun Launch(const std::string& script) {
    // Each launch a process of its own on the one data folder ("player_data"), as a player starts the game twice.
    return testing_host::RunGame(dir, "player", "--headless --scene Start --frames 300", script, "", true);
  }

  fs::path dir;
};

TEST_F(SignInLaunch, TheTimePlayedTodayIsKeptAcrossLaunches) {
  const std::string signUp =
      "0.2 tap /MainCanvas/SignInPanel/Fields/Nickname\n"
      "0.3 type \"墨客行\"\n"
      "0.4 key Return\n"
      "0.8 tap /MainCanvas/RealNamePanel/Row/Year\n"
      "0.9 type 1998\n"
      "1.0 key Tab\n"
      "1.1 type 7\n"
      "1.2 key Tab\n"
      "1.3 type 21\n"
      "1.4 tap /MainCanvas/RealNamePanel/Confirm\n";
  const testing_host::GameRun first = Launch(signUp);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE((first.out + first.err).find("login success墨客行"), std::string::npos) << first.err;
  EXPECT_NE((first.out + first.err).find("code: 500 error Message:"), std::string::npos) << "an adult plays freely";
  const Json one = Kept();
  const double afterFirst = one.value("seconds", -1.0);
  // Released about 1.5 s in, the rest of the 5 s run counted.
  EXPECT_GT(afterFirst, 2.5);
  EXPECT_LT(afterFirst, 5.0);

  const testing_host::GameRun second = Launch("");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ((second.out + second.err).find("login success"), std::string::npos) << "the kept sign-in resumes without the screen";
  EXPECT_NE((second.out + second.err).find("code: 500 error Message:"), std::string::npos);
  const Json two = Kept();
  if (two.value("date", "") != one.value("date", "")) GTEST_SKIP() << "China's day turned between the launches";
  // Released within the first frames: almost the whole 5 s run added to the first launch's count.
  EXPECT_GT(two.value("seconds", -1.0), afterFirst + 4.5);
  EXPECT_LE(two.value("seconds", -1.0), afterFirst + 5.0);
}

}  // namespace
