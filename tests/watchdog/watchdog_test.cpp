// The test programs' hang watchdog, tried for real: this program starts itself with a drill (a test
// that really hangs, registered only when GAME_TEST_WATCHDOG_DRILL names it) and the watchdog at 2 s, and
// reads what the watchdog printed before it aborted the drill.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness/TestHost.h"

extern char** environ;

namespace {

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// A worker that wants the ledger's lock, which the test thread holds and never gives back.
[[gnu::noipa]] void WaitForTheLedgerLock(std::mutex& ledger) {
  std::lock_guard<std::mutex> lock(ledger);
  std::cout << "the ledger was free" << std::endl;
}

bool HasThreadNamed(const std::string& name) {
  bool found = false;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::string comm = testing_host::ReadFile(std::string("/proc/self/task/") + e->d_name + "/comm");
      if (!comm.empty() && comm.back() == '\n') comm.pop_back();
      found = found || comm == name;
    }
    closedir(dir);
  }
  return found;
}

class Drill : public testing::Test {
 public:
  explicit Drill(std::string kind) : kind_(std::move(kind)) {}
  void TestBody() override {
    if (kind_ == "lock") {
      std::mutex ledger;
      ledger.lock();
      std::cout << "the test thread holds the ledger\n";  // not flushed: the watchdog must flush it
      std::thread worker(WaitForTheLedgerLock, std::ref(ledger));
      worker.join();  // never returns: the worker waits for the lock this thread holds
      ledger.unlock();
    } else if (kind_ == "child") {
      // This very program as a child that hangs on the lock, with its own watchdog off, started through
      // the shell as the tests that run the game start it.
      const std::string command = "GAME_TEST_WATCHDOG_SECONDS=0 GAME_TEST_WATCHDOG_DRILL=lock '" + SelfPath() +
                                  "' --gtest_filter='WatchdogDrill.*' > /dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0);
    } else if (kind_ == "quick") {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else if (kind_ == "census") {
      std::cout << "watchdog thread: " << (HasThreadNamed("test-watchdog") ? "running" : "absent") << std::endl;
    } else {
      FAIL() << "unknown drill " << kind_;
    }
  }

 private:
  std::string kind_;
};

const bool drillRegistered = [] {
  const char* kind = std::getenv("GAME_TEST_WATCHDOG_DRILL");
  if (kind == nullptr || *kind == '\0') return false;
  const std::string name = kind;
  testing::RegisterTest("WatchdogDrill", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                        [name]() -> testing::Test* { return new Drill(name); });
  return true;
}();

struct DrillRun {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  std::string output;  // stdout and stderr together, as ctest logs them
};

// Runs this program with the drill `kind` and `settings` (NAME=VALUE) added to the environment; a drill
// still running after 60 s is killed (the watchdog failed).
DrillRun RunDrill(const std::string& kind, const std::vector<std::string>& settings) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("watchdog_" + kind + "_" + std::to_string(getpid()) + ".log");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GAME_TEST_WATCHDOG_", 0) != 0) env.push_back(entry);
  }
  env.push_back("GAME_TEST_WATCHDOG_DRILL=" + kind);
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = SelfPath(), filter = "--gtest_filter=WatchdogDrill.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  DrillRun run;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.exited = WIFEXITED(status);
  run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.output = testing_host::ReadFile(log.string());
  std::filesystem::remove(log);
  return run;
}

bool GdbInstalled() { return std::system("gdb --version > /dev/null 2>&1") == 0; }

// True once `pid` is gone or a zombie nobody has reaped yet: it no longer runs.
bool Stopped(pid_t pid) {
  const std::string stat = testing_host::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

struct HangCase {
  const char* drill;
  const char* stacks;  // GAME_TEST_WATCHDOG_STACKS
  bool inChild;        // the blocked thread is in a process the test started
};

class WatchdogStopsAHang : public testing::TestWithParam<HangCase> {};

TEST_P(WatchdogStopsAHang, NamingTheTestAndTheBlockedFunction) {
  const HangCase& c = GetParam();
  if (std::string(c.stacks) == "gdb" && !GdbInstalled()) GTEST_SKIP() << "gdb is not installed";
  const auto started = std::chrono::steady_clock::now();
  const DrillRun run = RunDrill(c.drill, {"GAME_TEST_WATCHDOG_SECONDS=2", std::string("GAME_TEST_WATCHDOG_STACKS=") + c.stacks});
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string& out = run.output;
  EXPECT_EQ(run.signal, SIGABRT) << "exit " << run.exitCode << "\n" << out;
  EXPECT_GE(took, 2.0);
  EXPECT_NE(out.find("[ WATCHDOG ] test WatchdogDrill." + std::string(c.drill) + " has run for more than 2 s"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[ WATCHDOG ] test WatchdogDrill." + std::string(c.drill) + " stopped after 2 s"), std::string::npos)
      << out;
  const size_t childPart = out.find("[ WATCHDOG ] threads of process ");
  const size_t blocked = out.find("WaitForTheLedgerLock");
  ASSERT_NE(blocked, std::string::npos) << out;
  if (c.inChild) {
    ASSERT_NE(childPart, std::string::npos) << out;
    EXPECT_GT(blocked, childPart) << "the blocked function is the child's\n" << out;
    // Every process the drill started was stopped with it.
    const std::regex started("\\[ WATCHDOG \\] threads of process ([0-9]+) started by the test");
    int children = 0;
    for (std::sregex_iterator it(out.begin(), out.end(), started), end; it != end; ++it, ++children) {
      const pid_t pid = std::stoi((*it)[1]);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!Stopped(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(Stopped(pid)) << "process " << pid << " still runs";
    }
    EXPECT_GE(children, 1);
  } else {
    EXPECT_LT(blocked, childPart == std::string::npos ? out.size() : childPart) << out;
    EXPECT_NE(out.find("the test thread holds the ledger"), std::string::npos) << "what the test printed\n" << out;
    // The test thread waits in the join, the worker in the lock: both are named.
    EXPECT_NE(out.find("join"), std::string::npos) << out;
  }
  if (std::string(c.stacks) == "gdb") {
    EXPECT_NE(out.find("(LWP "), std::string::npos) << "gdb's thread list\n" << out;
  } else {
    EXPECT_NE(out.find("\"test-watchdog\" (the watchdog)"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Drills, WatchdogStopsAHang,
                         testing::Values(HangCase{"lock", "gdb", false}, HangCase{"lock", "signal", false},
                                         HangCase{"child", "gdb", true}),
                         [](const testing::TestParamInfo<HangCase>& info) {
                           return std::string(info.param.inChild ? "InAChild" : "InTheTestProgram") + "_" +
                                  info.param.stacks;
                         });

TEST(Watchdog, StaysQuietWhileATestFinishesInTime) {
  const DrillRun run = RunDrill("quick", {"GAME_TEST_WATCHDOG_SECONDS=2"});
  EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output;
  EXPECT_EQ(run.output.find("WATCHDOG"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[       OK ] WatchdogDrill.quick"), std::string::npos) << run.output;
}

TEST(Watchdog, RunsByDefaultAndNotWhenItsLimitIsZero) {
  struct Setting {
    std::vector<std::string> env;
    const char* expected;
  };
  for (const Setting& s : {Setting{{}, "watchdog thread: running"},
                           Setting{{"GAME_TEST_WATCHDOG_SECONDS=0"}, "watchdog thread: absent"},
                           Setting{{"GAME_TEST_WATCHDOG_SECONDS=0.5"}, "watchdog thread: running"},
                           Setting{{"GAME_TEST_WATCHDOG_SECONDS=soon"}, "watchdog thread: running"}}) {
    const DrillRun run = RunDrill("census", s.env);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output;
    EXPECT_NE(run.output.find(s.expected), std::string::npos) << (s.env.empty() ? "default" : s.env[0]) << "\n"
                                                                << run.output;
  }
  EXPECT_NE(RunDrill("census", {"GAME_TEST_WATCHDOG_SECONDS=soon"})
                .output.find("GAME_TEST_WATCHDOG_SECONDS='soon' is not a number of seconds; using 240"),
            std::string::npos);
}

}  // namespace
