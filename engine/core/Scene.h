#pragma once
// The loaded scene: owns every GameObject, runs the component hooks, and destroys at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;
class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene that is running. Asserts that there is one.
  static Scene& Active();
  static Scene* ActivePtr();
  /// Makes `s` the active scene (SceneManager does this on load; tests may too).
  static void SetActive(Scene* s);

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  /// A new active object; its transform is `t` (a plain Transform when null).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr, std::unique_ptr<Transform> t = nullptr);
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Every live object in creation order (destroyed ones excluded).
  std::vector<GameObject*> AllObjects() const;
  size_t objectCount() const { return liveCount_; }

  /// Components of type T in creation order; only those on active objects unless includeInactive.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachComponent([&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }, includeInactive);
    return out;
  }
  void ForEachComponent(const std::function<void(Component*)>& fn, bool includeInactive) const;

  // ---- deferred hooks while building ----
  /// While a batch is open, Awake/OnEnable of new components wait; closing the outermost batch
  /// runs them in execution order, then creation order.
  void BeginBatch();
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // ---- destruction ----
  void Destroy(Object* o, float delaySeconds);
  void DestroyImmediate(Object* o);
  /// Destroys every object now (the scene is going away); OnDisable/OnDestroy run.
  void Clear();
  /// True while Clear runs (the scene is being torn down; modules skip their farewell callbacks).
  bool isClearing() const { return clearing_; }

  // ---- frame steps, called by the Engine ----
  void RunFixedUpdate();
  void RunStartAndUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  void Broadcast(const std::function<void(Component*)>& fn);

  // ---- engine internals used by GameObject / Component ----
  void OnComponentAdded(Component* c);
  void OnActivationChanged(Component* c, bool nowActiveAndEnabled);
  uint64_t NextCreationIndex() { return ++creationCounter_; }

 private:
  void AwakeNow(Component* c);
  void EnableNow(Component* c);
  void DisableNow(Component* c);
  void DestroyObjectNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void SortBehavioursIfNeeded();
  void CompactObjects();
  static void MarkPending(GameObject* g);
  void DestroySubtree(GameObject* g);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // null slots are compacted at the end of the frame
  size_t liveCount_ = 0;
  std::vector<Component*> behaviours_;                 // enabled components, sorted by (order, creation)
  std::vector<Component*> enabledSinceSort_;           // enabled since, merged in at the next sort
  bool behavioursDirty_ = false;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> pendingStart_;
  int batchDepth_ = 0;
  struct Timed {
    Ref<Object> target;
    float dueTime;
  };
  std::vector<Timed> delayedDestroy_;
  std::vector<Ref<Object>> destroyQueue_;
  uint64_t creationCounter_ = 0;
  bool clearing_ = false;
};

/// Destroys an object or component at the end of the frame (or after `delay` scaled seconds).
void Destroy(Object* o, float delay = 0.0f);
/// Destroys at once: OnDisable and OnDestroy run now, handles read null.
void DestroyImmediate(Object* o);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Scene* s = Scene::ActivePtr();
  return s ? s->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto v = FindObjectsOfType<T>(includeInactive);
  return v.empty() ? nullptr : v.front();
}

}  // namespace engine
