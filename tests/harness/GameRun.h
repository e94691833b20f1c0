#pragma once
// The game binary run as a player would start it, for tests that check what the whole program does:
// its exit status, what it printed and the state it dumped at the end.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Assets.h"
#include "harness/TestHost.h"

namespace testing_host {

struct GameRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out, err;
  engine::Json dump;  // null when none was written
};

/// Runs the game with `args` and SDL's dummy drivers, writing NAME.json (the state dump), NAME.out,
/// NAME.err, NAME.txt (the script, when `script` is not empty) and the data folder NAME_data in `dir`,
/// given with a trailing separator so the save file lies inside it.
/// `prefix` goes before the binary on the command line (environment settings, taskset, timeout). The data
/// folder keeps an adult's device account (KeepAdultAccount) unless `firstSignIn`: then the start screen
/// asks for the sign-in as on a device's first launch.
inline GameRun RunGame(const std::filesystem::path& dir, const std::string& name, const std::string& args,
                       const std::string& script = "", const std::string& prefix = "", bool firstSignIn = false) {
  if (!firstSignIn) KeepAdultAccount((dir / (name + "_data")).string());
  const std::filesystem::path scriptFile = dir / (name + ".txt"), dump = dir / (name + ".json");
  const std::filesystem::path out = dir / (name + ".out"), err = dir / (name + ".err");
  std::filesystem::remove(dump);
  std::ostringstream cmd;
  cmd << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " << prefix << " '" << GAME_BINARY << "' " << args
      << " --dump-state '" << dump.string() << "' --data-dir '" << (dir / (name + "_data")).string() << "/'";
  if (!script.empty()) {
    std::ofstream(scriptFile) << script;
    cmd << " --script '" << scriptFile.string() << "'";
  }
  cmd << " > '" << out.string() << "' 2> '" << err.string() << "'";
  GameRun r;
  const int raw = std::system(cmd.str().c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out.string());
  r.err = ReadFile(err.string());
  std::ifstream in(dump);
  if (in) r.dump = engine::Json::parse(in);
  return r;
}

}  // namespace testing_host
