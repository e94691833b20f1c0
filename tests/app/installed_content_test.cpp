// The game installed or unpacked anywhere reads the content installed with it, found from the program's
// own folder whatever folder it is started from; --content still wins; and the run writes only to the
// data folder, nothing beside the program or in the folder it was started from.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness/TestHost.h"

namespace fs = std::filesystem;

namespace {

class InstalledContent : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("installed_content_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The package's layout: the program in lib/inkblade, the content in share/inkblade/content (a link to
    // the tree's content: the same files, read through the installed path).
    program = root / "usr" / "lib" / "inkblade" / "game";
    content = root / "usr" / "share" / "inkblade" / "content";
    fs::create_directories(program.parent_path());
    fs::create_directories(content.parent_path());
    std::error_code ec;
    fs::create_hard_link(GAME_BINARY, program, ec);
    if (ec) fs::copy_file(GAME_BINARY, program);
    fs::create_directory_symlink(fs::absolute(GAME_CONTENT_DIR), content);
    cwd = root / "elsewhere";
    fs::create_directories(cwd);
  }
  void TearDown() override { fs::remove_all(root); }

  struct Run {
    int status = -1;
    std::string out;
  };
  Run Start(const std::string& args) {
    const fs::path log = root / "run.log";
    const std::string cmd = "cd '" + cwd.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                            program.string() + "' " + args + " --data-dir '" + (root / "data").string() +
                            "/' > '" + log.string() + "' 2>&1";
    Run r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = testing_host::ReadFile(log.string());
    fs::remove(log);
    return r;
  }
  fs::path root, program, content, cwd;
};

TEST_F(InstalledContent, AProgramInThePackagesLayoutReadsItsOwnContentFromAnyFolder) {
  const Run r = Start("--headless --scene Level_1 --frames 30");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("content installed with the game: " + content.string()), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(cwd)) << "nothing written where it was started";
  for (const auto& e : fs::directory_iterator(program.parent_path()))
    EXPECT_EQ(e.path(), program) << "nothing written beside the program";
  EXPECT_TRUE(fs::exists(root / "data" / "prefs.sqlite")) << "the data folder is where it writes";
}

TEST_F(InstalledContent, TheContentOptionStillWinsOverTheInstalledContent) {
  const fs::path other = root / "other";
  fs::create_directories(other / "scenes");
  std::ofstream(other / "build_order.json") << R"(["Yard"])";
  std::ofstream(other / "scenes" / "Yard.json") << R"({"objects": [{"name": "only_here"}]})";
  const Run r = Start("--headless --frames 2 --list-scenes --content '" + other.string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("0 Yard"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("content installed with the game"), std::string::npos) << r.out;
}

}  // namespace
