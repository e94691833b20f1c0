#pragma once
// The main of a benchmark program that leaves its scene loaded: the scene is unloaded and the window
// closed before the process ends. Left to the static destructors, a scene's components would unregister
// from lists that are already gone.
#include <benchmark/benchmark.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"

namespace bench_main {

/// Runs the benchmarks the command line selects, then unloads every scene and closes the window.
inline int RunThenUnload(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::SceneManager::UnloadAll();
  engine::Window::Close();
  return 0;
}

}  // namespace bench_main
