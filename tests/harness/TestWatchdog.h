#pragma once
// A test that runs far longer than any test should is stopped with the stacks of every thread of the
// test program and of every program it started, then aborted, so a rare hang names itself in the
// ctest log instead of waiting silently for ctest's timeout.
//
// GAME_TEST_WATCHDOG_SECONDS sets the limit (default 240, fractions allowed, 0 turns the watchdog
// off). GAME_TEST_WATCHDOG_STACKS chooses how stacks are taken: "gdb" (gdb attached to each process),
// "signal" (each thread of the test program signalled to unwind itself, symbolised by addr2line), or
// unset: gdb when it works, the signals otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace testing_host {

class TestWatchdog : public ::testing::EmptyTestEventListener {
 public:
  /// The limit GAME_TEST_WATCHDOG_SECONDS asks for; zero when the watchdog is off.
  static std::chrono::milliseconds LimitFromEnvironment();

  /// A watchdog that stops the program when one phase of it (a test, a suite's set-up, the exit after
  /// the last test) lasts longer than `limit`; a zero limit watches nothing.
  explicit TestWatchdog(std::chrono::milliseconds limit);

  void OnTestProgramStart(const ::testing::UnitTest& unitTest) override;
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
  void OnTestProgramEnd(const ::testing::UnitTest& unitTest) override;

  /// Writes the stacks of every thread of this process and of its descendants to stderr.
  static void DumpAllStacks();

 private:
  void Arm(const std::string& what);

  std::chrono::milliseconds limit_;
};

}  // namespace testing_host
