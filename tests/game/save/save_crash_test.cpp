// The record against a process killed at any moment while it saves: a child process saves a rising coin
// count as fast as it can and reports each save that returned; the parent kills it with SIGKILL at a random
// moment, then loads the folder as the next launch would. Whatever the moment, the record (or its backup)
// reads, and it holds at least the last coins a save acknowledged. GAME_CRASH_KILLS sets the number of
// kills (200 by default).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "GameTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/platform/Platform.h"
#include "harness/TestHost.h"
#include "save/SaveLoadManager.h"

namespace fs = std::filesystem;
using engine::GameObject;

namespace {

[[noreturn]] void SaveUntilKilled(int reportFd, int startCoins) {
  SaveLoadManager* slm = GameObject::Create("save")->AddComponent<SaveLoadManager>();
  for (int coins = startCoins + 1;; ++coins) {
    SaveLoadManager::currentData.coins = coins;
    slm->Save();
    // The save has returned: from here on the player may rely on it.
    if (::write(reportFd, &coins, sizeof coins) != sizeof coins) ::_exit(3);
  }
}

TEST(SaveCrash, AKillAtAnyMomentOfASaveLosesNothingAcknowledged) {
  const int kills = testing_host::CrashKills();
  testing_host::TestHost host;
  RegisterGameTypes();
  const fs::path folder = testing_host::FreshDataFolder("save_crash");
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> pause(0, 20000);  // microseconds after the child's first save

  int acknowledged = 0, savesSeen = 0;
  for (int k = 0; k < kills; ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    host.EmptyScene("Crash");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveUntilKilled(fds[1], acknowledged);
    }
    ::close(fds[1]);
    int last = 0;
    ASSERT_EQ(::read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last)) << "the child never saved";
    ::usleep(static_cast<useconds_t>(pause(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself at kill " << k;
    for (int v; ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) last = v;
    ::close(fds[0]);
    savesSeen += last - acknowledged;
    acknowledged = last;

    // Written whole or not at all: the record and its backup each read as a record.
    for (const std::string& file : {folder.string() + "/savedata.json", folder.string() + "/savedata.json.bak"}) {
      std::string text;
      const bool read = engine::Assets::ReadText(file, text);
      // The backup comes with the second save; the record itself is there from the first.
      if (!read && file.ends_with(".bak")) continue;
      ASSERT_TRUE(read) << file << " at kill " << k;
      EXPECT_NO_THROW(engine::ParseJsonText(file, text)) << file << " at kill " << k;
    }
    // The next launch.
    SaveLoadManager::currentData = PlayerData();
    SaveLoadManager* slm = GameObject::Create("save")->AddComponent<SaveLoadManager>();
    slm->Load();
    const std::string source = SaveLoadManager::lastLoadSource();
    ASSERT_NE(source, "new") << "kill " << k << ": neither the record nor its backup could be read";
    ASSERT_GE(SaveLoadManager::currentData.coins, acknowledged) << "kill " << k << " lost an acknowledged save";
    // The launch goes on from what it read: the next child counts up from there.
    acknowledged = SaveLoadManager::currentData.coins;
  }
  std::cout << "[ saves    ] " << savesSeen << " saves acknowledged across " << kills << " kills\n";
  EXPECT_GT(savesSeen, kills);  // the kills landed among saves, not before the first
  fs::remove_all(folder);
}

}  // namespace
