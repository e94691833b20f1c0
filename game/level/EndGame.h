#pragma once
// The closing scene's buttons: its circle pulses; the next-level button loads the scene after this
// one by the held pattern (the load is let in `loadTime` seconds after the request, while the circle
// shrinks); the quit button closes the application once the circle has shrunk.
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

class EndGame : public engine::Component {
 public:
  /// Requests a held load of a scene by name or build index; ignored while a load is pending.
  void MyLoadScene(const std::string& s);
  void MyLoadScene(int buildIndex);
  /// Starts the background load, holds it, and schedules AllowedLoad after loadTime (scaled).
  engine::Task LoadByString(std::string s);
  engine::Task LoadByString(int buildIndex);
  /// Lets the held load in (running tweens are left alone).
  void AllowedLoad();
  /// Held load of the next build index (nothing on the last scene); the circle shrinks either way.
  void NextLevel();
  /// Shrinks the circle over loadTime, then quits.
  void QuitGame();
  /// Quits at once.
  void MQuitGame();

  /// Pulses the circle: to 0.95 and back every 1.9085 s, for ever.
  void Start() override;
  static void Reflect(engine::TypeBuilder<EndGame>& t);

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::Transform> _circle;
  float loadTime = 1.0f;
  std::shared_ptr<engine::AsyncOperation> async;
  bool isLoading = false;

 private:
  /// MyLoadScene from a wired button: a number is a build index, a string a name.
  void MyLoadSceneValue(engine::Json s);
};
