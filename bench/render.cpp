// A software-rendered frame at 1280x720 with 2,000 turned sprites of game size and 50 particle systems:
// frames per second of the whole frame (particles advanced, everything drawn) and of the drawing alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "BenchMain.h"
#include "SteadyTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Builds the scene once per process; the window stays open for every benchmark.
void BuildCrowd() {
  // The benchmark library may call a benchmark function several times while it settles on an
  // iteration count, so later calls must find the crowd already there and not add another 2,000
  // sprites.
  static bool built = false;
  if (built) return;
  built = true;
  // The last argument, 0, keeps a video driver already set in the environment. This has to come
  // before the window is opened.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  RegisterRenderTypes();
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.headless = true;
  if (!Window::Open(o)) std::abort();
  SceneManager::CreateEmpty("RenderBench");
  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform()->set_position({0, 0, -10});
  cam->AddComponent<Camera>();
  const char* art[] = {"art/lookbook/figure.svg", "art/lookbook/hats.svg#red", "art/lookbook/coin.svg",
                       "art/lookbook/seal.svg", "art/lookbook/stone.svg", "art/lookbook/bamboo.svg"};
  const char* layers[] = {"Background", "DiedBody", "Default", "FX"};
  std::mt19937 rng(1);
  // At about 72 pixels a unit, 1280x720 shows roughly 17.8 by 10 units, so these ranges keep every
  // centre in view.
  std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.8f, 4.8f), angle(0, 360), size(0.6f, 1.2f);
  for (int i = 0; i < 2000; ++i) {
    GameObject* g = GameObject::Create("Sprite");
    g->transform()->set_position({x(rng), y(rng), 0});
    g->transform()->set_eulerAngles({0, 0, angle(rng)});
    auto* sr = g->AddComponent<SpriteRenderer>();
    // Art cycles by 6 and layer by 4, which share a factor of 2, so each picture meets only two of
    // the layers: the first one gets "Background" and "Default".
    sr->sprite = Sprite::Load(art[i % 6]);
    // Game-sized: the longer side 0.6 to 1.2 units, 43 to 86 pixels at the usual camera size.
    float s = size(rng) / std::max(sr->sprite->size().x, sr->sprite->size().y);
    // Scaling by the longer side keeps the proportions: a 2 by 4 sprite drawn at size 1 gets s =
    // 0.25 and appears as 0.5 by 1.
    g->transform()->set_localScale({s, s, 1});
    sr->sortingLayerName = layers[i % 4];
    sr->sortingOrder = i % 7;
  }
  for (int i = 0; i < 50; ++i) {
    GameObject* g = GameObject::Create("Splash");
    g->transform()->set_position({x(rng), y(rng), 0});
    auto* ps = g->AddComponent<ParticleSystem>();
    // With lifetimes of 1 to 2 s, 25 a second settles at about 25 x 1.5 = 37 live particles a
    // system, or some 1,900 for all 50.
    ps->rateOverTime = 25;
    ps->startLifetime = {1.0f, 2.0f};
    ps->startSpeed = {0.5f, 2.0f};
    ps->startSize = {0.1f, 0.4f};
    ps->gravityModifier = 0.3f;
    ps->drag = 1;
    ps->startColor.min = {0.1f, 0.1f, 0.1f, 1};
    ps->startColor.max = {0.76f, 0.23f, 0.18f, 1};
    ps->colorOverLifetime = Gradient({{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}});
    ps->sortingLayerName = "FX";
  }
  // 120 frames are 2 s, the longest lifetime, so by the end old particles die about as fast as new
  // ones appear. Stopping sooner would leave the count still climbing during the measurement.
  for (int i = 0; i < 120; ++i) Engine::Frame(1.0f / 60.0f, false);  // particles reach their steady count
}

int LiveParticles() {
  int n = 0;
  for (auto* ps : FindObjectsOfType<ParticleSystem>()) n += ps->particleCount();
  return n;
}

// Each iteration also advances the scene, so the particles keep changing. The counters are read
// after the loop and describe the last frame, except fps, which is the mean rate over the run.
void BM_SoftwareFrame(benchmark::State& state) {
  BuildCrowd();
  for (auto _ : state) {
    Engine::Frame(1.0f / 60.0f, true);
    Renderer::Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = LiveParticles();
  state.counters["drawn"] = Renderer::lastDrawnCount();
  state.counters["geometryCalls"] = Renderer::lastDrawCalls();
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

// No Engine::Frame runs here, so the particles stand still and the same picture is drawn each
// time. The gap to BM_SoftwareFrame is roughly the cost of advancing the scene.
void BM_SoftwareDrawOnly(benchmark::State& state) {
  BuildCrowd();
  for (auto _ : state) {
    Renderer::RenderFrame();
    Renderer::Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareDrawOnly)->Unit(benchmark::kMillisecond)->Apply(bench_timing::Steady);

}  // namespace

int main(int argc, char** argv) { return bench_main::RunThenUnload(argc, argv); }
