#pragma once
// Scenes by name or build index, replacing the whole scene; the held background load.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// A background scene load. The file is read and parsed on a worker thread; progress rises to 0.9
/// and holds there until allowSceneActivation is true; activation happens on the main thread at the
/// end of a frame, after which isDone is true and progress 1. With frame-locked loads (see
/// SceneManager::SetFrameLockedLoads) progress reads 0.9 from the first frame end after the request,
/// whatever the worker has done by then.
class AsyncOperation {
 public:
  float progress() const;
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  /// Set when the scene data was refused (the current scene keeps running).
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  int buildIndex_ = -1;
  std::atomic<bool> parsed_{false};
  bool frameLocked_ = false;
  bool settled_ = false;  // frame-locked: a frame has ended since the request
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

class SceneManager {
 public:
  /// Reads the build order (content/build_order.json) and the other scenes under content/scenes.
  static void Initialise();
  /// Scene names in build order.
  static const std::vector<std::string>& BuildOrder();
  /// Loadable scenes outside the build order.
  static std::vector<std::string> OtherScenes();
  static int sceneCountInBuildSettings();
  /// Build index of a scene name, -1 when not in the build order.
  static int BuildIndexOf(const std::string& name);
  static bool Exists(const std::string& name);

  static Scene& GetActiveScene() { return Scene::Active(); }
  /// Replaces the active scene: at once outside a frame (throws DataError and keeps the current scene
  /// on bad data), or at the end of the frame when called from inside one (a refusal is logged).
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  /// Starts a background load; the scene replaces the current one at the end of a frame once
  /// the data is parsed and activation is allowed.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// Called by the engine at the end of each frame: activates finished, allowed loads.
  static void ProcessPendingLoads();
  /// For runs stepped with a fixed frame delta (headless runs, tests; the default): a released load
  /// activates at the end of the frame that releases it, waiting there for its worker if that is still
  /// reading, so a run changes scene on the same frame however busy the machine is. Off (windowed
  /// play), a load activates at the first frame end after it is both read and released, and frames go
  /// on while the worker reads. Applies to loads started afterwards.
  static void SetFrameLockedLoads(bool on);
  /// Tests of load timing: runs on the worker before each background read (a delay, a latch).
  /// GAME_TEST_LOAD_DELAY_MS in the environment installs a delay of that many milliseconds at
  /// Initialise. Empty: none.
  static void SetBeforeReadForTests(std::function<void()> fn);
  /// The last refusal of scene data ("" when none); headless runs exit 2 on it.
  static const std::string& lastError();
  static void ClearLastError();
  /// Destroys the active scene (shutdown and tests).
  static void UnloadAll();

  /// A scene from a document in memory (tests and tools); replaces the active scene.
  static Scene& LoadFromJson(const std::string& name, const std::string& file, const Json& doc, int buildIndex = -1);
  /// An empty scene made active (tests).
  static Scene& CreateEmpty(const std::string& name);
};

}  // namespace engine
