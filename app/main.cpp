// The game executable: window or headless runs of the game's scenes.
#include <iostream>

#include "GameTypes.h"
#include "engine/app/Application.h"

int main(int argc, char** argv) {
  engine::RunOptions opt;
  std::string error;
  if (!engine::Application::ParseOptions(argc, argv, opt, error)) {
    std::cerr << "refused: " << error << "\n";
    return 2;
  }
  if (!opt.extra.empty()) {
    std::cerr << "refused: unknown option " << opt.extra.front() << "\n";
    return 2;
  }
  if (opt.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  engine::Application::InitialiseEngineModules(opt.headless);
  RegisterGameTypes();
  return engine::Application::Run(opt);
}
