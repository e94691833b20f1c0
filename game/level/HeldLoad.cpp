/*
 * Starts a scene load with its activation held and schedules the owner's AllowedLoad, publishing
 * the operation in the caller's slot before the coroutine first suspends.
 */
#include "level/HeldLoad.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"

namespace held_load {

engine::Task Run(engine::Component& owner, std::shared_ptr<engine::AsyncOperation>& slot, SceneKey scene,
                 float loadTime) {
  const bool byName = std::holds_alternative<std::string>(scene);
  auto op = byName ? engine::SceneManager::LoadSceneAsync(std::get<std::string>(scene))
                   : engine::SceneManager::LoadSceneAsync(std::get<int>(scene));
  slot = op;
  op->allowSceneActivation = false;
  owner.Invoke("AllowedLoad", loadTime);
  // The local op keeps the operation alive over this wait, even if the slot is reassigned
  // meanwhile.
  co_await engine::NextFrame();
  if (op->isDone())
    engine::Debug::Log("加载场景：" + (byName ? std::get<std::string>(scene) : std::to_string(std::get<int>(scene))));
}

}  // namespace held_load
