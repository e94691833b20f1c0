#pragma once
// The runner's link to the window and the engine modules (kept out of Application.h).
#include "engine/app/Application.h"

namespace engine {
bool OpenDisplay(const RunOptions& opt);
void PumpDisplay();
void PresentDisplay(bool headless);
bool SaveScreenshot(const std::string& file);
void CloseDisplay();
/// Whether the window has the input focus.
bool DisplayFocused();
}  // namespace engine
