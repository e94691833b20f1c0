// Cost of one aim preview (CharacterController::CalculateBouncePoint(false)), as every gathering frame
// pays it: the wall casts, the corner lists, one arrow per segment, the aim line and the end marker.
// Walls are a corridor of real box colliders; the swordsman aims almost straight across it.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "GameTypes.h"
#include "combat/CharacterController.h"
#include "combat/SetPosition.h"
#include "engine/app/Application.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Previews between two frames (each frame removes the arrows of the previews before it).
constexpr int kPreviewsPerFrame = 32;

void FreshScene() {
  Debug::SetConsole(false);
  Application::InitialiseEngineModules(true);
  RegisterPhysicsTypes();
  RegisterGameTypes();
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  SceneManager::UnloadAll();
  Engine::ResetForTests();
  SceneManager::CreateEmpty("Bench");
}

void TearDown() {
  TweenManager::ResetForTests();
  AsyncScheduler::ResetForTests();
  SceneManager::UnloadAll();
}

void Wall(Vector2 at, Vector2 size) {
  GameObject* g = GameObject::Create("Wall");
  g->set_layer(CharacterController::kWallLayer);
  g->transform()->set_position({at.x, at.y, 0});
  g->AddComponent<BoxCollider2D>()->set_size(size);
}

/// A swordsman at the origin, fully charged, aiming up a corridor whose faces are y = -1 and y = 1.
/// The path is sized to bounce `bounces` times; with 0 there are no walls at all.
CharacterController* Arena(int bounces) {
  FreshScene();
  auto* lineObj = GameObject::Create("AimLine");
  auto* line = lineObj->AddComponent<LineRenderer>();
  auto* aim = lineObj->AddComponent<SetPosition>();
  aim->LineRrenderer = line;
  aim->ink = std::make_shared<Material>("Ink");
  GameObject* marker = GameObject::Create("DashEnd");

  auto* player = GameObject::Create("Player")->AddComponent<CharacterController>();
  player->setPosition = aim;
  player->dashEndIndicator = marker;
  player->arrow = Template::FromText("arrow.json", R"({"name": "Arrow", "components": [{"type": "SpriteRenderer"}]})");
  player->inAccumulatedTime = player->maxInTime();  // a full charge plans fullDashDistance
  player->direction = {0.02f, 1.0f};
  if (bounces > 0) {
    Wall({0, 1.5f}, {400, 1});
    Wall({0, -1.5f}, {400, 1});
    // First contact after 1, then one every 2 (a little more at this slant): end mid-way across.
    player->fullDashDistance = 2.0f * static_cast<float>(bounces);
  }
  Engine::Frame(kFrame);  // Awake/Start
  player->CalculateBouncePoint(false);
  if (player->bouncePointList.size() != static_cast<size_t>(bounces) + 2)
    throw std::logic_error("arena gives " + std::to_string(player->bouncePointList.size() - 2) + " bounces");
  Engine::Frame(kFrame);
  return player;
}

void BM_PlannerPreview(benchmark::State& state) {
  const int bounces = static_cast<int>(state.range(0));
  CharacterController* player = Arena(bounces);
  int sinceFrame = 0;
  for (auto _ : state) {
    player->CalculateBouncePoint(false);
    benchmark::DoNotOptimize(player->bouncePointList.data());
    if (++sinceFrame == kPreviewsPerFrame) {
      state.PauseTiming();
      Engine::Frame(kFrame);
      sinceFrame = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(std::to_string(bounces) + " bounces");
  TearDown();
}
BENCHMARK(BM_PlannerPreview)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
