#pragma once
// What the crowd benchmarks (arena, endless) share: a headless window with the whole game installed,
// the swordsman pressed into gathering through the real input path, and the enemies' starting spots
// that each round puts them back on (outside the timing).
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "engine/app/Application.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"

namespace crowd_bench {

inline constexpr float kFrame = 1.0f / 60.0f;

struct Spot {
  engine::Ref<Enemy> enemy;
  engine::Vector3 at;
};

inline std::vector<Spot>& Spots() {
  static std::vector<Spot> s;
  return s;
}

/// Once per process: dummy drivers, every module and game type, a 1280x720 headless window; `window`: a real
/// window on the display's graphics device instead (the video driver left to SDL).
inline void OpenHeadless(bool window = false) {
  static bool open = false;
  if (open) return;
  open = true;
  if (!window) setenv("SDL_VIDEODRIVER", "dummy", 0);
  // A data folder of its own, emptied each run: the player's folder may hold a sign-in that turns analytics
  // on, and SQLite files other programs use, which would time their work too.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (std::string("inkblade_bench_") + program_invocation_short_name);
  std::error_code failed;
  std::filesystem::remove_all(folder, failed);
  if (std::filesystem::create_directories(folder, failed)) engine::Platform::SetPersistentDataPath(folder.string() + "/");
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Debug::SetConsole(false);
  engine::Application::InitialiseEngineModules(true);
  RegisterGameTypes();
  engine::WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.headless = !window;
  o.vsync = false;
  if (!engine::Window::Open(o)) std::abort();
}

/// Pointer over a world point (the camera follows the swordsman, so this is redone each round).
inline engine::Vector2 ScreenOf(engine::Vector2 world) {
  engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0));
  return {s.x, s.y};
}

/// The pointer pressed and held over `aimWorld`: he gathers from the next frame on.
inline void PressAndHold(engine::Vector2 aimWorld) {
  CharacterController* player = CharacterController::Instance();
  const engine::Vector2 aim = ScreenOf(aimWorld);
  engine::Input::BeginFrame();
  engine::Input::FeedMouseMove(aim);
  engine::Input::FeedMouseButton(0, true, aim);
  engine::Engine::Frame(kFrame, false);
  if (player->state != CharacterState::In) std::abort();
}

/// Enemies back on their spots, awake and pursuing afresh.
inline void ResetRound() {
  for (Spot& s : Spots()) {
    Enemy* e = s.enemy.get();
    if (!e) continue;
    e->transform()->set_position(s.at);
    e->state = EnemyState::idle;
    e->isTrigger = true;
    e->meshAgent->ResetPath();
  }
}

/// Enemies on their spots that are pursuing now.
inline int Pursuing() {
  int n = 0;
  for (Spot& s : Spots())
    if (s.enemy && s.enemy->state == EnemyState::pursuit) ++n;
  return n;
}

/// The timed frames (drawn and presented when `draw`); every `framesPerRound` frames, outside the
/// timing, the crowd is counted and put back. Answers the mean number pursuing at the rounds' ends.
inline double TimedFrames(benchmark::State& state, int framesPerRound, bool draw) {
  int frame = 0, pursuing = 0, samples = 0;
  for (auto _ : state) {
    engine::Input::BeginFrame();
    engine::Engine::Frame(kFrame, draw);
    if (draw) engine::Renderer::Present();
    if (++frame % framesPerRound == 0) {
      state.PauseTiming();
      pursuing += Pursuing();
      ++samples;
      ResetRound();
      state.ResumeTiming();
    }
  }
  return samples ? static_cast<double>(pursuing) / samples : Pursuing();
}

/// The programs' main: runs the benchmarks, then drops the scene before the statics it points into
/// (tweens, tasks, the window).
inline int RunAll(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::TweenManager::ResetForTests();
  engine::AsyncScheduler::ResetForTests();
  engine::SceneManager::UnloadAll();
  engine::Window::Close();
  return 0;
}

}  // namespace crowd_bench
