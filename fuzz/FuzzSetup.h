#pragma once
// What every fuzz target needs once: the engine's modules without a window, the game's types, the shipped
// content as the root that references resolve against, and a quiet log (a bad input is logged, and at
// thousands of runs a second the console would be the bottleneck).
#include <cstdlib>

#include "GameTypes.h"
#include "engine/app/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"

namespace fuzz {

inline bool Setup() {
  static const bool done = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Debug::SetConsole(false);
    engine::Assets::SetRoot(GAME_CONTENT_DIR);
    engine::Platform::SetPersistentDataPath("/tmp/inkblade-fuzz-data/");
    engine::Application::InitialiseEngineModules(true);
    RegisterGameTypes();
    engine::SceneManager::Initialise();
    return true;
  }();
  return done;
}

}  // namespace fuzz
