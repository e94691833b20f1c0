#include "engine/platform/InputLifecycle.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
struct LifecycleState {
  int listener = 0;
  int next = 1;
  std::vector<std::pair<int, std::function<void()>>> lowMemory;
};
LifecycleState& L() {
  static LifecycleState s;
  return s;
}

void OnEvent(const SDL_Event& e) {
  if (e.type == SDL_APP_LOWMEMORY) {
    Debug::LogWarning("系统内存不足");
    auto listeners = L().lowMemory;  // a listener may remove itself
    for (auto& [id, fn] : listeners) fn();
  } else if (e.type == SDL_APP_TERMINATING) {
    // The system ends us: the ordinary quit at the end of this frame (its quit steps run); nothing is
    // written that a quit would not write.
    Debug::Log("系统结束应用");
    Engine::RequestQuit();
  }
}

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}
}  // namespace

void AppLifecycle::Open() {
  if (L().listener == 0) L().listener = Window::AddEventListener(&OnEvent);
}

void AppLifecycle::Close() {
  if (L().listener == 0) return;
  Window::RemoveEventListener(L().listener);
  L().listener = 0;
}

int AppLifecycle::AddLowMemoryListener(std::function<void()> fn) {
  const int id = L().next++;
  L().lowMemory.emplace_back(id, std::move(fn));
  return id;
}

void AppLifecycle::RemoveLowMemoryListener(int id) {
  auto& v = L().lowMemory;
  v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

bool AppLifecycle::Post(const std::string& what) {
  // In the order SDL's Android back end sends them.
  if (what == "background") {
    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);
  } else if (what == "foreground") {
    Push(SDL_APP_WILLENTERFOREGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
  } else if (what == "lowmemory") {
    Push(SDL_APP_LOWMEMORY);
  } else if (what == "terminate") {
    Push(SDL_APP_TERMINATING);
  } else {
    return false;
  }
  Window::PumpEvents();
  return true;
}

}  // namespace engine
