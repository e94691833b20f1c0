#pragma once
// The runner behind the `game` executable: command-line options, the window or headless loop,
// scripted input, screenshots and the state dump. The game adds its types and dump sections.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

struct ScriptEvent {
  float time = 0;       // seconds of real (unscaled) time since the start of the run
  std::string kind;     // down, move, up, key, type, focus, quit; tap, hold, drag (gestures on a UI object);
                        // touch (the pointer as a finger); pad (the virtual pad); background, foreground,
                        // lowmemory, terminate (the system)
  float x = 0, y = 0;   // pointer events, screen pixels; a drag's offset DX DY
  std::string key;      // key events, the key's SDL name
  std::string text;     // type: the text typed (UTF-8)
  std::string path;     // gestures: the UI object's scene path
  float seconds = 0;    // hold and drag: how long, real seconds
  bool flag = false;    // focus 0|1; pad down (true) or up
  std::string verb;     // pad: connect, disconnect, down, up, axis; `key` then holds the button or axis name
  int line = 0;
};

struct RunOptions {
  bool headless = false;
  std::string scene;  // name or build index; empty = build index 0
  long frames = -1;   // -1 = until quit
  std::optional<float> dt;  // fixed frame delta; headless default 1/60
  uint64_t seed = 0;
  bool seedSet = false;
  int width = 1280, height = 720;
  std::string scriptFile;
  std::string recordFile;  // --record: the live input written as a script
  std::string logFile;
  std::string dumpFile;
  std::string dataDir;
  std::string contentDir;
  bool listScenes = false;
  bool help = false;  // -h, --help
  bool autoplay = false;
  bool sound = false;  // a headless run still mixes on the sound device, paced to it
  bool printStartup = false;  // --print-startup: the time to the first frame on standard output
  std::vector<std::pair<long, std::string>> screenshots;  // frame, file
  std::vector<std::string> extra;  // options the game handles itself (e.g. tool commands)
};

class Application {
 public:
  /// Parses argv; on a bad option writes the message to `error` and returns false.
  static bool ParseOptions(int argc, char** argv, RunOptions& out, std::string& error);
  /// The usage: the command line and every option, one line each: those ParseOptions knows and the
  /// game's own (option and its meaning), then the exit statuses.
  static std::string Usage(const std::vector<std::pair<std::string, std::string>>& gameOptions = {});
  /// Parses a script; on a bad line writes "FILE:LINE: reason" to `error` and returns false.
  static bool ParseScript(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                          std::string& error);
  /// Runs the game with these options; answers the process exit status (0 clean, 2 refused input).
  static int Run(const RunOptions& opt);

  /// Adds a section to --dump-state ("player", "level", ...). Called at the end of the run.
  static void AddDumpSection(const std::string& name, std::function<Json()> fn);
  /// The whole dump as it would be written now.
  static Json DumpState();
  /// Per-frame hook for drivers such as an autoplay bot: called at the start of each frame's events.
  static void SetFrameDriver(std::function<void()> fn);
  /// Called once after the first scene is loaded (the game's start-up work).
  static void SetOnStarted(std::function<void()> fn);
  /// Installs the engine modules (types and stage callbacks). Idempotent.
  static void InitialiseEngineModules(bool headless);
  /// Applies one scripted event through the input path at once (a key is pressed and released in the
  /// same call); a run's script player spreads keys and gestures over the frames they take.
  static void ApplyScriptEvent(const ScriptEvent& e);
};

}  // namespace engine
