// Three breakables shattered in one frame: the lattice screens of the pavilion level broken at once
// by the swordsman's touch, in the frame that does it (tracing each picture's outline, cutting it into
// convex pieces, making a body, a collider and a polygon sprite per piece, starting the navigation
// rebuild) and the frame after (the pieces' bodies join the physics and the explosion pushes them).
// The level is loaded afresh outside the timing before each round.
#include <benchmark/benchmark.h>

#include <vector>

#include "CrowdBench.h"
#include "enemies/ExplodeOnTriggerIn.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/PolygonSprite.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<ExplodeOnTriggerIn*> LoadPavilion() {
  crowd_bench::OpenHeadless();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  Engine::ResetForTests();
  Random::InitState(3);
  PlayerPrefs::SetInt("Level_8", 1);  // the title card seen: nothing holds the level back
  SceneManager::LoadScene("Level_8");
  for (int i = 0; i < 10; ++i) Engine::Frame(kFrame, false);
  return FindObjectsOfType<ExplodeOnTriggerIn>();
}

void BM_ShatterThreeInOneFrame(benchmark::State& state) {
  size_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ExplodeOnTriggerIn*> breakables = LoadPavilion();
    if (breakables.size() < 3) {
      state.SkipWithError("the pavilion level has fewer than three breakables");
      break;
    }
    state.ResumeTiming();
    for (size_t i = 0; i < 3; ++i) breakables[i]->OnExplode();
    Engine::Frame(kFrame, false);
    Engine::Frame(kFrame, false);
    state.PauseTiming();
    pieces = FindObjectsOfType<PolygonSprite>().size();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ShatterThreeInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return crowd_bench::RunAll(argc, argv); }
