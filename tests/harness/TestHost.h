#pragma once
// Headless host for tests: builds or loads a scene, steps frames with a fixed delta, injects pointer
// and key events through the real input path, and captures the log.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Input.h"

namespace testing_host {

/// Set by game-level test programs: installs every engine module and the game's types.
inline void (*installModules)() = nullptr;

/// The whole file as bytes (empty when it cannot be read): fixtures and expected outputs.
std::string ReadFile(const std::string& path);

/// Keeps a device account of an adult in the data folder `folder` (made when missing), as a player
/// who signed up and gave a real name on an earlier launch would have: the start screen then signs in
/// silently and plays freely, for tests of anything but the sign-in itself.
void KeepAdultAccount(const std::string& folder);

/// Opens a headless window of `width` x `height` (the game's own 1280 x 720 by default); false when it cannot.
bool OpenHeadlessWindow(int width = 1280, int height = 720);

/// How many times a crash test kills its child: 200, or GAME_CRASH_KILLS (at least 1).
int CrashKills();
/// An empty folder `name`_PID in the temporary folder, made the engine's data folder.
std::string FreshDataFolder(const std::string& name);

class TestHost {
 public:
  TestHost();
  ~TestHost();

  /// A fresh empty scene, made active.
  engine::Scene& EmptyScene(const std::string& name = "Test");
  /// A scene from JSON text; throws engine::DataError on bad data.
  engine::Scene& SceneFromText(const std::string& text, const std::string& file = "test.json");
  /// Runs `n` frames of `dt` real seconds (render off).
  void Step(int n = 1, float dt = 1.0f / 60.0f);
  /// Runs frames until `cond` holds or `maxFrames` pass; answers whether it held.
  template <class F>
  bool StepUntil(F&& cond, int maxFrames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames; ++i) {
      if (cond()) return true;
      Step(1, dt);
    }
    return cond();
  }
  /// Runs frames until `cond` holds or `realSeconds` of wall time pass, resting a millisecond between
  /// frames: for conditions met by a worker thread (a navigation build), whose pace a frame count
  /// cannot bound on a loaded machine.
  template <class F>
  bool StepUntilWithin(F&& cond, float realSeconds, float dt = 1.0f / 60.0f) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(realSeconds);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step(1, dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Pointer events in screen pixels; they take effect in the next Step.
  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  void Key(const std::string& name);
  /// A finger's touch in screen pixels (phase 0 began, 1 moved, 3 ended); it takes effect in the next Step.
  void Touch(int fingerId, int phase, float x, float y);

  const engine::Debug::Capture& log() const { return *capture_; }

 private:
  std::unique_ptr<engine::Debug::Capture> capture_;
  struct Pending {
    int kind;
    float x, y;
    std::string key;
    int finger = 0, phase = 0;
  };
  std::vector<Pending> pending_;
};

}  // namespace testing_host
