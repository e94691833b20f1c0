// The input script reader: any text is either a list of events or refused with its line; an accepted
// script has finite times that never go back, each with its kind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  std::vector<engine::ScriptEvent> events;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!engine::Application::ParseScript("fuzz.txt", text, events, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  float last = 0;
  for (const auto& e : events) {
    if (!std::isfinite(e.time) || e.time < last || e.kind.empty()) std::abort();
    last = e.time;
  }
  return 0;
}
