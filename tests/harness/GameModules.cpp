// Linked into the game-level test programs only: every host there has the whole engine and the game.
#include "GameTypes.h"
#include "engine/app/Application.h"
#include "harness/TestHost.h"

namespace {
const bool installed = [] {
  testing_host::installModules = [] {
    engine::Application::InitialiseEngineModules(true);
    RegisterGameTypes();
  };
  return true;
}();
}  // namespace
