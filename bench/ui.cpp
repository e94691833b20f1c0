// The UI's per-frame cost at 1280x720 in software: the look-book menu (every control, two faces of
// Chinese text, a clipped scroll list) drawn whole, a frame of its layout and events without drawing,
// and a 60-character text laid out again after each change (a score counter, say).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchMain.h"
#include "GameTypes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

void OpenLookBook() {
  static bool open = false;
  if (open) return;
  open = true;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  Debug::SetConsole(false);
  RegisterRenderTypes();
  RegisterUiTypes();
  // the look-book shows the game's vertical and curved texts
  Application::InitialiseEngineModules(true);
  RegisterGameTypes();
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.headless = true;
  if (!Window::Open(o)) std::abort();
  SceneManager::Initialise();
  SceneManager::LoadScene("UiLookBook");
  for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60, true);
}

void BM_LookBookDrawn(benchmark::State& state) {
  OpenLookBook();
  for (auto _ : state) {
    ui::UiRenderer::DrawAll();
    benchmark::DoNotOptimize(ui::UiRenderer::lastDrawCalls());
  }
  state.counters["drawCalls"] = ui::UiRenderer::lastDrawCalls();
}
BENCHMARK(BM_LookBookDrawn)->Unit(benchmark::kMillisecond);

void BM_LookBookFrameWithoutDrawing(benchmark::State& state) {
  OpenLookBook();
  float x = 0;
  for (auto _ : state) {
    Input::BeginFrame();
    Input::FeedMouseMove({x, 360});  // hover sweeps across the buttons and the list
    x = x > 1280 ? 0 : x + 7;
    Engine::Frame(1.0f / 60, false);
  }
}
BENCHMARK(BM_LookBookFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_TextRelaidAfterEachChange(benchmark::State& state) {
  OpenLookBook();
  GameObject* g = GameObject::CreateWith<ui::RectTransform>("Counter", ui::Canvas::Main()->transform());
  auto* text = g->AddComponent<ui::Text>();
  dynamic_cast<ui::RectTransform*>(g->transform())->set_sizeDelta({900, 300});
  std::string base = "连杀第一剑霜寒十四州提刀独立四顾茫然一剑光寒江湖夜雨十年灯桃李春风一杯酒墨竹山门古寺钟声";
  int n = 0;
  for (auto _ : state) {
    text->set_text(base + std::to_string(n++));
    text->Rebuild();
    benchmark::DoNotOptimize(text->mesh().currentVertCount());
  }
  Destroy(g);
}
BENCHMARK(BM_TextRelaidAfterEachChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_main::RunThenUnload(argc, argv); }
