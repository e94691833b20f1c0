// The game executable: window or headless runs of the game's scenes.
#include <iostream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/app/Application.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderDebug.h"
#include "util/AutoPlay.h"
#include "level/GoalImport.h"
#include "online/BoardPrinter.h"
#include "online/ServicesClient.h"
#include "engine/platform/Platform.h"
#ifdef __ANDROID__
#include <SDL_main.h>  // SDL's Android activity starts the game through SDL_main
#endif

int main(int argc, char** argv) {
  // Authoring tool: the goal table into the catalogue asset; no window, no scene.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--import-goals") return RunGoalImport(std::vector<std::string>(argv + i + 1, argv + argc));
  // The game's own options (the online services, the bot's skill): taken out before the engine reads the rest.
  std::vector<char*> args{argv[0]};
  std::string servicesUrl, board;
  bool servicesSet = false;
  util::AutoPlay::Skill skill;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--services" || a == "--leaderboard" || a == "--autoplay-skill") {
      if (i + 1 >= argc) {
        std::cerr << "refused: " << a << " needs a value\n";
        return 2;
      }
      const std::string value = argv[++i];
      if (a == "--autoplay-skill") {
        if (!util::AutoPlay::Skill::Parse(value, skill)) {
          std::cerr << "refused: --autoplay-skill expects full, human or MS/DEGREES (e.g. 250/4), got \"" << value
                    << "\"\n";
          return 2;
        }
        continue;
      }
      (a == "--services" ? servicesUrl : board) = value;
      servicesSet = servicesSet || a == "--services";
    } else {
      args.push_back(argv[i]);
    }
  }
  engine::RunOptions opt;
  std::string error;
  if (!engine::Application::ParseOptions(static_cast<int>(args.size()), args.data(), opt, error)) {
    std::cerr << "refused: " << error << "\n";
    return 2;
  }
  if (opt.help) {
    std::cout << engine::Application::Usage(
        {{"--autoplay-skill SKILL",
          "How well --autoplay plays: full (default), human (250 ms reaction, 4 degrees of aim error) or MS/DEGREES."},
         {"--import-goals CSV JSON",
          "Authoring tool, no window: imports the goal table CSV into the catalogue asset JSON; exit status 0 "
          "written, 1 refused, 2 wrong arguments."},
         {"--services URL",
          "The developer-services server to use (http://host:port) instead of the embedded services in the data "
          "folder; the deployment setting INKBLADE_SERVICES_URL does the same."},
         {"--leaderboard kills|combo",
          "No window: prints the board's top ten (rank, name, value) from the services; exit status 0 printed, 1 "
          "the services refused or did not answer, 2 unknown board."},
         {"--render-debug",
          "Developer runs: keeps the renderer's debug panel on its key F3 (frame time, draw calls, quads, "
          "textures, objects), which the shipped scenes otherwise switch off."}});
    return 0;
  }
  // The game's own run options; anything else the runner did not know is refused.
  bool renderDebug = false;
  std::erase_if(opt.extra, [&](const std::string& o) { return o == "--render-debug" && (renderDebug = true); });
  if (!opt.extra.empty()) {
    std::cerr << "refused: unknown option " << opt.extra.front() << "\n";
    return 2;
  }
  if (servicesSet)
    ServicesClient::Configure(servicesUrl);
  else
    ServicesClient::ConfigureFromSettings();
  if (!board.empty()) {
    if (!opt.dataDir.empty()) engine::Platform::SetPersistentDataPath(opt.dataDir);
    const int status = BoardPrinter::Print(board, std::cout, std::cerr);
    ServicesClient::Shutdown();
    return status;
  }
  // A headless run is a replay: each answer is applied at the same frame whatever the machine's pace.
  ServicesClient::SetWaitForReplies(opt.headless);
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
  engine::RenderDebug::SetDeveloperMode(renderDebug);
  if (opt.autoplay) util::AutoPlay::Install(opt.seedSet ? opt.seed : 0, skill);
  const int status = engine::Application::Run(opt);
  ServicesClient::Shutdown();
  return status;
}
