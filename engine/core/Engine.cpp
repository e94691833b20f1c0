/*
 * Drives one frame through a fixed sequence of scene passes and stage callbacks. Modules register
 * callbacks per stage, and Frame advances the clocks, runs as many fixed steps as the accumulated
 * scaled time covers, then runs the remaining stages in order. Stage lists, the quit flag and the
 * accumulator live in one static state, while the clocks are statics of Time. The time left over
 * from the fixed steps carries into the next frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct StageEntry {
  int id;
  int order;
  Engine::StageFn fn;
};
struct EngineState {
  std::vector<StageEntry> stages[static_cast<int>(Stage::Count)];
  int nextId = 1;
  bool quit = false;
  float fixedAccumulator = 0.0f;
};
EngineState& S() {
  static EngineState s;
  return s;
}
// Because of the copy, a callback removed during the stage still runs in this pass, and one added
// waits for the stage's next run.
void RunStage(Stage st) {
  auto& list = S().stages[static_cast<int>(st)];
  // copy: callbacks may add or remove callbacks
  auto copy = list;
  for (auto& e : copy) e.fn();
}
}  // namespace

int Engine::AddStageCallback(Stage stage, StageFn fn, int order) {
  auto& list = S().stages[static_cast<int>(stage)];
  int id = S().nextId++;
  StageEntry e{id, order, std::move(fn)};
  // upper_bound places a new entry after those of equal order, so ties run in registration order:
  // adding order 0 to {0, 0, 5} inserts at index 2.
  auto it = std::upper_bound(list.begin(), list.end(), order, [](int o, const StageEntry& x) { return o < x.order; });
  list.insert(it, std::move(e));
  return id;
}

void Engine::RemoveStageCallback(int id) {
  for (auto& list : S().stages)
    list.erase(std::remove_if(list.begin(), list.end(), [id](const StageEntry& e) { return e.id == id; }), list.end());
}

namespace {
bool g_inFrame = false;
// Clears the flag in the destructor, so it also drops when an exception leaves Frame.
struct FrameFlag {
  FrameFlag() { g_inFrame = true; }
  ~FrameFlag() { g_inFrame = false; }
};
}  // namespace

bool Engine::inFrame() { return g_inFrame; }

void Engine::Frame(float unscaledDelta, bool render) {
  FrameFlag flag;
  // 1. platform events
  RunStage(Stage::Events);

  // 2. time
  float u = std::clamp(unscaledDelta, 0.0f, Time::maximumDeltaTime);
  Time::unscaledDeltaTime = u;
  Time::unscaledTime += u;
  float scaled = u * Time::timeScale * Time::gameSpeed;
  Time::deltaTime = scaled;
  Time::time += scaled;
  Time::frameCount++;

  // 3. fixed steps on scaled time
  auto& st = S();
  st.fixedAccumulator += scaled;
  int steps = 0;
  // Bounds the catch-up work: with maximumDeltaTime 0.1 and a step of 0.03 at most 3 + 1 = 4 steps
  // run. A timeScale or gameSpeed above 1 can ask for more, since the clamp applies to unscaled
  // time.
  const int maxSteps = static_cast<int>(Time::maximumDeltaTime / Time::fixedDeltaTime) + 1;
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays. The small slack counts
  // a sum that rounding left just short of a step.
  while (st.fixedAccumulator >= Time::fixedDeltaTime - 1e-6f && steps < maxSteps) {
    st.fixedAccumulator -= Time::fixedDeltaTime;
    ++steps;
    Time::inFixedTimeStep = true;
    // Code in the fixed step reads the step length from deltaTime; the frame's own value returns
    // before Update.
    float saved = Time::deltaTime;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    if (Scene* s = Scene::ActivePtr()) s->RunFixedUpdate();
    RunStage(Stage::Physics);
    Time::deltaTime = saved;
    Time::inFixedTimeStep = false;
  }
  // At the cap, backlog beyond one step is dropped so it cannot grow from frame to frame.
  if (steps == maxSteps) st.fixedAccumulator = std::min(st.fixedAccumulator, Time::fixedDeltaTime);

  // 4. Start, Update
  if (Scene* s = Scene::ActivePtr()) s->RunStartAndUpdate();
  // 5. async continuations and due invokes
  RunStage(Stage::Async);
  // 6. tweens, animators, agents, particles
  RunStage(Stage::Animate);
  // 7. LateUpdate, deferred destruction, scene activation
  if (Scene* s = Scene::ActivePtr()) s->RunLateUpdate();
  RunStage(Stage::PostLate);
  if (Scene* s = Scene::ActivePtr()) s->FlushDestroyed();
  g_inFrame = false;  // loads activated here build and wake outside the frame's iteration
  SceneManager::ProcessPendingLoads();
  RunStage(Stage::EndOfFrame);
  // 8. render
  if (render) RunStage(Stage::Render);
}

bool Engine::quitRequested() { return S().quit; }
void Engine::RequestQuit() { S().quit = true; }
void Engine::ClearQuit() { S().quit = false; }

void Engine::SendApplicationPause(bool paused) {
  if (Scene* s = Scene::ActivePtr()) s->Broadcast([paused](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
  if (Scene* s = Scene::ActivePtr()) s->Broadcast([focused](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
  if (Scene* s = Scene::ActivePtr()) s->Broadcast([](Component* c) { c->OnApplicationQuit(); });
}

void Engine::ResetForTests() {
  S().quit = false;
  S().fixedAccumulator = 0.0f;
  Time::Reset();
}

}  // namespace engine
