// The goal table import, end to end through its files: any table either writes a catalogue asset that
// loads back with one goal a row, or is refused (status 1) with nothing written, temp file included.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSetup.h"
#include "engine/core/JsonText.h"
#include "level/GoalImport.h"
#include "level/LevelGoalDB.h"

using quorvel::scripts::contentDB::LevelGoalDB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("inkblade-fuzz-goals-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  const fs::path csv = dir / "goals.csv", out = dir / "goals.json", tmp = dir / "goals.json.tmp";
  std::error_code ec;
  fs::remove(out, ec);
  std::ofstream(csv, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const int status = RunGoalImport({csv.string(), out.string()});
  if (fs::exists(tmp)) std::abort();
  if (status == 0) {
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto db = LevelGoalDB::FromJson(engine::ParseJsonText("goals.json", text));  // throws: a bad asset
    if (!db || db->levelGoals.empty()) std::abort();
  } else if (status != 1 || fs::exists(out)) {
    std::abort();
  }
  return 0;
}
