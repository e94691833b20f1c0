// The content that came with the program is found from the program's own folder: a content/ folder right
// beside it (an unpacked build), else the package's layout two folders up; a folder counts only when it
// holds the build order, and nothing found leaves the build's own content root to the caller.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace fs = std::filesystem;
using engine::Platform;

namespace {

class ContentFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("content_folder_" + std::to_string(::getpid()));
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void MakeContent(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "build_order.json") << R"(["Start"])";
  }
  fs::path root;
};

TEST_F(ContentFolder, FoundBesideTheProgramOrInThePackagesLayout) {
  const fs::path program = root / "usr" / "lib" / "inkblade";
  const fs::path installed = root / "usr" / "share" / "inkblade" / "content";
  struct Case {
    const char* what;
    std::vector<fs::path> content;  // folders made with a build order
    std::vector<fs::path> bare;     // folders made empty
    std::string programFolder;
    fs::path expected;  // empty: none found
  };
  const Case cases[] = {
      {"the package's layout", {installed}, {}, program.string() + "/", installed},
      {"the folder given without its trailing separator", {installed}, {}, program.string(), installed},
      {"content right beside the program wins over the layout", {installed, program / "content"}, {},
       program.string() + "/", program / "content"},
      {"an empty content/ beside the program is passed over", {installed}, {program / "content"},
       program.string() + "/", installed},
      {"a layout without its build order is no content", {}, {installed}, program.string() + "/", {}},
      {"nothing installed", {}, {program}, program.string() + "/", {}},
      {"the system could not tell the program's folder", {installed}, {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directories(program);
    for (const fs::path& d : c.content) MakeContent(d);
    for (const fs::path& d : c.bare) fs::create_directories(d);
    const std::string found = Platform::ContentBesideProgram(c.programFolder);
    if (c.expected.empty()) {
      EXPECT_EQ(found, "");
    } else {
      ASSERT_NE(found, "");
      EXPECT_TRUE(fs::equivalent(found, c.expected)) << found;
      EXPECT_EQ(fs::path(found), fs::path(found).lexically_normal()) << "no ../ left in " << found;
    }
  }
}

}  // namespace
