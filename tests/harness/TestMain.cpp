// The main of every test program: GoogleTest with the hang watchdog listening to each test.
#include <gtest/gtest.h>

#include "harness/TestWatchdog.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(
      new testing_host::TestWatchdog(testing_host::TestWatchdog::LimitFromEnvironment()));
  return RUN_ALL_TESTS();
}
