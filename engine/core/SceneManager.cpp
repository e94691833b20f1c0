/*
 * Keeps one active scene and replaces it whole, from a JSON document under scenes/ or one already
 * in memory. Activate builds the new scene beside the old one and destroys the old one just before
 * the new one wakes, so refused data leaves the running scene in place. Loads asked for by name
 * during a frame wait in shared state next to the background loads, and ProcessPendingLoads lands
 * both at the frame's end. Workers only read and parse; building a scene is left to the thread
 * that calls in.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {

// Held by both the operation and its worker's closure. The destructor joins because destroying a
// std::thread that is still joinable ends the program.
struct AsyncOperation::Pending {
  std::thread worker;
  std::atomic<float> progress{0.0f};
  // Written by the worker without a lock, as error is; the main thread reads both only after
  // joining it.
  Json doc;
  std::string file;
  std::string error;
  ~Pending() {
    if (worker.joinable()) worker.join();
  }
};

namespace {
struct SMState {
  std::vector<std::string> buildOrder;
  bool initialised = false;
  std::unique_ptr<Scene> active;
  std::vector<std::shared_ptr<AsyncOperation>> pending;
  struct Immediate {
    std::string name;
    int index;
  };
  std::vector<Immediate> deferred;  // LoadScene during a frame lands at its end
  std::string lastError;
  bool frameLocked = true;
  std::function<void()> beforeRead;
};
// Built on first use and not locked, so the worker closure gets copies of what it needs instead of
// calling this.
SMState& S() {
  static SMState s;
  return s;
}

std::string SceneFile(const std::string& name) { return "scenes/" + name + ".json"; }

// Returns false with the bare reason, and callers add the file. Catching DataError here matters on
// a worker, where an exception leaving the thread function would end the program.
bool ReadAndParse(const std::string& file, Json& out, std::string& error) {
  std::string text, err;
  if (!Assets::ReadText(Assets::Resolve(file), text, &err)) {
    error = err;
    return false;
  }
  try {
    out = ParseDataText(file, text);
    return true;
  } catch (const DataError& e) {
    error = e.reason;
    return false;
  }
}

// Throws DataError on refused data before the callback has touched the old scene; the half-built
// one is freed by its unique_ptr.
void Activate(const std::string& name, int index, const std::string& file, const Json& doc) {
  auto scene = std::make_unique<Scene>(name, index);
  auto& s = S();
  BuildScene(*scene, file, doc, [&] {
    // The old scene goes before the new one wakes: singletons and finds see only the new scene.
    if (s.active) {
      // BuildScene has already made the new scene active, so the old one is put back while its
      // destruction hooks run.
      Scene::SetActive(s.active.get());
      s.active.reset();
    }
  });
  s.active = std::move(scene);
  Scene::SetActive(s.active.get());
}

int ResolveIndex(int buildIndex) {
  auto& order = SceneManager::BuildOrder();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size())) return -1;
  return buildIndex;
}
}  // namespace

void SceneManager::Initialise() {
  auto& s = S();
  s.buildOrder.clear();
  std::string text, err;
  auto file = Assets::Resolve("build_order.json");
  if (!Assets::ReadText(file, text, &err)) throw DataError("build_order.json", "", err);
  const Json j = ParseJsonText("build_order.json", text);
  if (!j.is_array()) throw DataError("build_order.json", "", "expected an array of scene names");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) throw DataError("build_order.json", "/" + std::to_string(i), "expected a scene name");
    s.buildOrder.push_back(j[i].get<std::string>());
  }
  s.initialised = true;
  if (const char* ms = std::getenv("GAME_TEST_LOAD_DELAY_MS")) {
    // Text that is not a number reads as 0, which installs no delay.
    const int delay = std::atoi(ms);
    if (delay > 0)
      s.beforeRead = [delay] { std::this_thread::sleep_for(std::chrono::milliseconds(delay)); };
  }
}

const std::vector<std::string>& SceneManager::BuildOrder() { return S().buildOrder; }

// Directory order is unspecified, hence the sort. A folder that cannot be opened gives an empty
// list rather than an exception.
std::vector<std::string> SceneManager::OtherScenes() {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(Assets::Resolve("scenes"), ec)) {
    if (e.path().extension() != ".json") continue;
    std::string n = e.path().stem().string();
    if (BuildIndexOf(n) < 0) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildOrder.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
  auto& o = S().buildOrder;
  auto it = std::find(o.begin(), o.end(), name);
  return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

bool SceneManager::Exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(Assets::Resolve(SceneFile(name)), ec);
}

void SceneManager::LoadScene(const std::string& name) {
  if (Engine::inFrame()) {
    // Nothing is read yet, so this caller never hears of a missing file; the refusal is logged at
    // the frame's end.
    S().deferred.push_back({name, BuildIndexOf(name)});
    return;
  }
  std::string file = SceneFile(name), err;
  Json doc;
  if (!ReadAndParse(file, doc, err)) throw DataError(file, "", err);
  Activate(name, BuildIndexOf(name), file, doc);
}

// A bad index throws at once, even inside a frame, whereas the async overload returns an operation
// that is already done and failed.
void SceneManager::LoadScene(int buildIndex) {
  int i = ResolveIndex(buildIndex);
  if (i < 0) throw DataError("build_order.json", "", "no scene at build index " + std::to_string(buildIndex));
  LoadScene(S().buildOrder[static_cast<size_t>(i)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->buildIndex_ = BuildIndexOf(name);
  op->pending_ = std::make_shared<AsyncOperation::Pending>();
  auto p = op->pending_;
  p->file = SceneFile(name);
  // Copied at the request, so switching the mode later leaves loads under way unchanged.
  op->frameLocked_ = S().frameLocked;
  AsyncOperation* raw = op.get();
  // The raw pointer stays valid because the pending list, or the local copy in
  // ProcessPendingLoads, holds the operation until the worker is joined.
  p->worker = std::thread([p, raw, before = S().beforeRead] {
    std::string text, err;
    p->progress = 0.1f;
    if (before) before();
    if (!ReadAndParse(p->file, p->doc, err)) p->error = err;
    p->progress = 0.9f;
    raw->parsed_ = true;
  });
  S().pending.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  int i = ResolveIndex(buildIndex);
  if (i < 0) {
    auto op = std::make_shared<AsyncOperation>();
    op->failed_ = true;
    op->done_ = true;
    op->error_ = "no scene at build index " + std::to_string(buildIndex);
    Debug::LogError(op->error_);
    S().lastError = op->error_;
    return op;
  }
  return LoadSceneAsync(S().buildOrder[static_cast<size_t>(i)]);
}

// A failed load also reads 1, since done_ is set either way. Frame-locked loads ignore the
// worker's own figure, which depends on machine speed.
float AsyncOperation::progress() const {
  if (done_) return 1.0f;
  if (!pending_) return 0.0f;
  if (frameLocked_) return settled_ ? 0.9f : 0.0f;
  return std::min(0.9f, pending_->progress.load());
}

void SceneManager::ProcessPendingLoads() {
  auto& s = S();
  if (!s.deferred.empty()) {
    auto d = s.deferred.back();  // the last request wins
    s.deferred.clear();
    try {
      std::string file = SceneFile(d.name), err;
      Json doc;
      if (!ReadAndParse(file, doc, err)) throw DataError(file, "", err);
      Activate(d.name, d.index, file, doc);
    } catch (const DataError& e) {
      s.lastError = e.what();
      Debug::LogError(std::string("scene refused: ") + e.what());
    }
  }
  // A frame-locked load counts as read once a frame has ended since its request; when it is released
  // the frame waits here for its worker, so the scene changes on a frame the run alone decides.
  for (auto& op : s.pending)
    if (op->frameLocked_) op->settled_ = true;
  for (size_t i = 0; i < s.pending.size(); ++i) {
    // Copied and erased before activation: hooks run by Activate may start another load and grow
    // this list. With two released loads A and B, A lands this frame and B at a later frame's end.
    auto op = s.pending[i];
    if (!op->allowSceneActivation || !(op->frameLocked_ || op->parsed_)) continue;
    s.pending.erase(s.pending.begin() + static_cast<long>(i));
    auto p = op->pending_;
    if (p->worker.joinable()) p->worker.join();
    if (!p->error.empty()) {
      op->failed_ = true;
      op->error_ = DataError(p->file, "", p->error).what();
    } else {
      try {
        Activate(op->sceneName_, op->buildIndex_, p->file, p->doc);
      } catch (const DataError& e) {
        op->failed_ = true;
        op->error_ = e.what();
      }
    }
    if (op->failed_) {
      s.lastError = op->error_;
      Debug::LogError("scene refused: " + op->error_);
    }
    op->done_ = true;
    op->pending_.reset();
    break;  // one activation per frame
  }
}

void SceneManager::SetFrameLockedLoads(bool on) { S().frameLocked = on; }
void SceneManager::SetBeforeReadForTests(std::function<void()> fn) { S().beforeRead = std::move(fn); }

const std::string& SceneManager::lastError() { return S().lastError; }
void SceneManager::ClearLastError() { S().lastError.clear(); }

void SceneManager::UnloadAll() {
  auto& s = S();
  // Workers are joined before the list is cleared because they still write to their operation
  // through a raw pointer.
  for (auto& op : s.pending)
    if (op->pending_ && op->pending_->worker.joinable()) op->pending_->worker.join();
  s.pending.clear();
  s.deferred.clear();
  if (s.active) {
    Scene::SetActive(s.active.get());
    s.active.reset();
  }
  Scene::SetActive(nullptr);
}

Scene& SceneManager::LoadFromJson(const std::string& name, const std::string& file, const Json& doc, int buildIndex) {
  Activate(name, buildIndex, file, doc);
  return *S().active;
}

// Unlike Activate, this destroys the old scene before the new one exists, as there is no data to
// refuse. Build index -1 marks it as outside the build order.
Scene& SceneManager::CreateEmpty(const std::string& name) {
  auto& s = S();
  if (s.active) {
    Scene::SetActive(s.active.get());
    s.active.reset();
  }
  s.active = std::make_unique<Scene>(name, -1);
  Scene::SetActive(s.active.get());
  return *s.active;
}

}  // namespace engine
