#include "engine/app/Display.h"

#include <iostream>

#include "engine/core/Log.h"

namespace engine {

void Application::InitialiseEngineModules(bool headless) {
  static bool done = false;
  if (done) return;
  done = true;
  (void)headless;
}

bool OpenDisplay(const RunOptions& opt) {
  if (!opt.headless) {
    std::cerr << "this build has no window yet; run with --headless\n";
    return false;
  }
  return true;
}
void PumpDisplay() {}
void PresentDisplay(bool) {}
bool SaveScreenshot(const std::string& file) {
  Debug::LogError("no renderer to take the screenshot " + file);
  return false;
}
void CloseDisplay() {}

}  // namespace engine
