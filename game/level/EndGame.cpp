/*
 * Drives leaving a scene, with a circle that pulses while idle and shrinks on the way out. Loads
 * by name, by index or from a JSON value all pass through MyLoadScene, whose isLoading flag admits
 * one at a time, and on to held_load::Run. AllowedLoad then lets the loaded scene activate and
 * clears the flag.
 */
#include "level/EndGame.h"

#include "level/HeldLoad.h"

#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using engine::Debug;
using engine::Transform;

void EndGame::Start() {
  // Loops without end, 1.9085 s each way, until the tween is killed.
  if (Transform* c = _circle.get())
    engine::DOScale(c, 0.95f, 1.9085f)->SetEase(engine::Ease::InOutCubic)->SetLoops(-1, engine::LoopType::Yoyo);
}

void EndGame::MyLoadScene(const std::string& s) {
  // Further requests are dropped, not queued, until AllowedLoad clears the flag.
  if (isLoading) return;
  LoadByString(s);
  isLoading = true;
}

void EndGame::MyLoadScene(int buildIndex) {
  if (isLoading) return;
  LoadByString(buildIndex);
  isLoading = true;
}

// Lets one registered name serve both overloads: 3 loads by index and "3" by name. A fractional
// number such as 3.0 is neither and is logged.
void EndGame::MyLoadSceneValue(engine::Json s) {
  if (s.is_number_integer()) MyLoadScene(s.get<int>());
  else if (s.is_string()) MyLoadScene(s.get<std::string>());
  else Debug::LogError("EndGame.MyLoadScene: 需要场景名或场景序号，收到 " + s.dump());
}

engine::Task EndGame::LoadByString(std::string s) { return held_load::Run(*this, async, std::move(s), loadTime); }

engine::Task EndGame::LoadByString(int buildIndex) { return held_load::Run(*this, async, buildIndex, loadTime); }

void EndGame::AllowedLoad() {
  // The load may not have begun, in which case only the flag is cleared.
  if (async) async->allowSceneActivation = true;
  isLoading = false;
}

void EndGame::NextLevel() {
  const int index = gameObject()->scene()->buildIndex();
  // The last index is the scene count less one: with 5 scenes, scene 3 loads 4, and scene 4 loads
  // nothing.
  if (index < engine::SceneManager::sceneCountInBuildSettings() - 1) {
    MyLoadScene(index + 1);
    // The endless pulse also drives the scale, so it is stopped before the shrink below starts.
    if (Transform* c = _circle.get()) engine::TweenManager::Kill(c);
  }
  if (Transform* c = _circle.get()) engine::DOScale(c, 0.1f, loadTime)->SetEase(engine::Ease::InOutCubic);
}

void EndGame::QuitGame() {
  if (Transform* c = _circle.get()) {
    engine::TweenManager::Kill(c);
    engine::DOScale(c, 0.1f, loadTime)->SetEase(engine::Ease::InOutCubic);
  }
  // Waits as long as the shrink lasts, so the circle closes before the program quits. The string
  // must match the name registered in Reflect.
  Invoke("MQuitGame", loadTime);
}

void EndGame::MQuitGame() { engine::Platform::Quit(); }

void EndGame::Reflect(engine::TypeBuilder<EndGame>& t) {
  t.Field("_circle", &EndGame::_circle)
      .Field("loadTime", &EndGame::loadTime)
      .Field("isLoading", &EndGame::isLoading)
      .Method("MyLoadScene", &EndGame::MyLoadSceneValue)
      .Method("AllowedLoad", &EndGame::AllowedLoad)
      .Method("NextLevel", &EndGame::NextLevel)
      .Method("QuitGame", &EndGame::QuitGame)
      .Method("MQuitGame", &EndGame::MQuitGame);
}
