// What the rooms cost to draw: each story level and the endless arena loaded as the game loads it, past
// its title card, the swordsman standing at his start, and its frame drawn and presented on the software
// renderer at 1280x720 (the world, the HUD, the panels' hidden parts skipped as in play). The figures are
// frames per second of the drawing alone and what was drawn.
//
// "<scene>@direct" runs draw Level_2, Level_5 and the endless arena with the backdrop cache off (every
// renderable drawn every frame), beside the same scenes through it.
//
// BENCH_WINDOW=1 draws in a real window on the display's graphics device instead (under xvfb-run, Mesa's
// software OpenGL), and the figures include presenting the frame.
//
// BENCH_BASELINE_CONTENT=DIR adds "<scene>@baseline" runs of the scenes named in BENCH_BASELINE_SCENES
// (default "Level_2") from another content root, such as an older checkout's content/, so an older look
// and today's are measured side by side in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "BenchMain.h"
#include "CrowdBench.h"
#include "SteadyTiming.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/render/BackdropCache.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

/// Loads `scene` from `root` (the default content when empty) unless it is what is loaded now, and plays
/// it past its title card.
void Load(const std::string& scene, const std::filesystem::path& root) {
  static std::string loaded;
  const std::string key = root.string() + "|" + scene;
  if (loaded == key) return;
  crowd_bench::OpenHeadless(std::getenv("BENCH_WINDOW") != nullptr);
  static const std::filesystem::path defaultRoot = Assets::Root();
  if (!loaded.empty()) SceneManager::UnloadAll();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  Input::Reset();
  Engine::ResetForTests();
  Assets::SetRoot(root.empty() ? defaultRoot : root);
  SceneManager::LoadScene(scene);
  for (int i = 0; i < 420; ++i) Engine::Frame(1.0f / 60.0f, false);  // the title card is over
  loaded = key;
}

void DrawLevel(benchmark::State& state, const std::string& scene, const std::filesystem::path& root,
               bool cached = true) {
  Load(scene, root);
  Renderer::SetBackdropCache(cached);
  for (int i = 0; i < 30; ++i) Renderer::RenderFrame();  // the cache's tiles are made
  for (auto _ : state) {
    Renderer::RenderFrame();
    Renderer::Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = Renderer::lastDrawnCount();
  state.counters["geometryCalls"] = Renderer::lastDrawCalls();
  state.counters["tiles"] = Renderer::backdrop().tileCount();
  state.counters["tilesBaked"] = Renderer::backdrop().bakedLastFrame();
  state.counters["tilesDirect"] = Renderer::backdrop().directLastFrame();
  Renderer::SetBackdropCache(true);
}

void RegisterAll() {
  for (int n = 1; n <= 10; ++n) {
    const std::string scene = "Level_" + std::to_string(n);
    benchmark::RegisterBenchmark(("BM_LevelDraw/" + scene).c_str(),
                                 [scene](benchmark::State& s) { DrawLevel(s, scene, {}); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench_timing::Steady);
  }
  benchmark::RegisterBenchmark("BM_LevelDraw/Endless", [](benchmark::State& s) { DrawLevel(s, "Endless", {}); })
      ->Unit(benchmark::kMillisecond)
      ->Apply(bench_timing::Steady);
  for (const char* scene : {"Level_2", "Level_5", "Endless"})
    benchmark::RegisterBenchmark((std::string("BM_LevelDraw/") + scene + "@direct").c_str(),
                                 [scene](benchmark::State& s) { DrawLevel(s, scene, {}, false); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench_timing::Steady);
  const char* base = std::getenv("BENCH_BASELINE_CONTENT");
  if (!base) return;
  const char* names = std::getenv("BENCH_BASELINE_SCENES");
  std::istringstream in(names ? names : "Level_2");
  std::string scene;
  const std::filesystem::path root(base);
  while (in >> scene)
    benchmark::RegisterBenchmark(("BM_LevelDraw/" + scene + "@baseline").c_str(),
                                 [scene, root](benchmark::State& s) { DrawLevel(s, scene, root); })
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench_timing::Steady);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return bench_main::RunThenUnload(argc, argv);
}
