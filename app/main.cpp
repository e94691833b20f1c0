// The game executable: window or headless runs of the game's scenes.
#include <iostream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/app/Application.h"
#include "engine/core/TypeRegistry.h"
#include "util/AutoPlay.h"
#include "level/GoalImport.h"

int main(int argc, char** argv) {
  // Authoring tool: the goal table into the catalogue asset; no window, no scene.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--import-goals") return RunGoalImport(std::vector<std::string>(argv + i + 1, argv + argc));
  engine::RunOptions opt;
  std::string error;
  if (!engine::Application::ParseOptions(argc, argv, opt, error)) {
    std::cerr << "refused: " << error << "\n";
    return 2;
  }
  if (opt.help) {
    std::cout << engine::Application::Usage(
        {{"--import-goals CSV JSON",
          "Authoring tool, no window: imports the goal table CSV into the catalogue asset JSON; exit status 0 "
          "written, 1 refused, 2 wrong arguments."}});
    return 0;
  }
  if (!opt.extra.empty()) {
    std::cerr << "refused: unknown option " << opt.extra.front() << "\n";
    return 2;
  }
  if (opt.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // --sound asks for the real device (or whatever SDL_AUDIODRIVER names, e.g. disk to record).
    if (!opt.sound) setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  try {
    engine::Application::InitialiseEngineModules(opt.headless);
    RegisterGameTypes();
  } catch (const engine::RegistrationError& e) {
    std::cerr << "refused: " << e.what() << "\n";
    return 2;
  }
  if (opt.autoplay) util::AutoPlay::Install(opt.seedSet ? opt.seed : 0);
  return engine::Application::Run(opt);
}
