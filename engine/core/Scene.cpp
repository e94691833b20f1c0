/*
 * Owns the game objects and drives their components from Awake to OnDestroy. Adding or activating
 * a component wakes it at once, or queues it while a batch is open; enabling it queues its Start
 * for RunStartAndUpdate. The frame steps walk behaviours_, the enabled components sorted by
 * execution order. Destroy only marks and queues; FlushDestroyed later runs the hooks, frees the
 * objects and closes the gaps. Hooks can re-enter the scene, so queues are moved out before they
 * are walked.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
Scene* g_active = nullptr;

// The id breaks ties, so components of equal order run in order of creation and the result is the
// same each time.
bool ByOrder(const Component* a, const Component* b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  return a->GetInstanceID() < b->GetInstanceID();
}

// Hooks are called directly (no std::function) because Update runs for every component every frame.
template <class F>
inline void Guard(Component* c, const char* hook, F&& f) {
  // An exception from one component's hook is logged and swallowed, so the remaining components
  // still get theirs.
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("exception in {}.{} ({}): {}", c->TypeName(), hook,
                                c->gameObject() ? c->gameObject()->name : std::string("?"), e.what()));
  } catch (...) {
    Debug::LogError(fmt::format("exception in {}.{} ({})", c->TypeName(), hook,
                                c->gameObject() ? c->gameObject()->name : std::string("?")));
  }
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  Clear();
  if (g_active == this) g_active = nullptr;
}

Scene& Scene::Active() {
  assert(g_active && "no active scene");
  return *g_active;
}
Scene* Scene::ActivePtr() { return g_active; }
void Scene::SetActive(Scene* s) { g_active = s; }

GameObject* Scene::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  auto g = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = g.get();
  // The index the object is about to take in objects_. DestroyObjectNow uses it to free the object
  // without a search, so CompactObjects must keep it right.
  raw->sceneSlot_ = objects_.size();
  objects_.push_back(std::move(g));
  ++liveCount_;
  raw->InstallTransform(t ? std::move(t) : std::make_unique<Transform>());
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g && !g->destroyPending_ && !g->transform()->parent()) out.push_back(g.get());
  return out;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(liveCount_);
  for (auto& g : objects_)
    if (g && !g->destroyPending_) out.push_back(g.get());
  return out;
}

void Scene::ForEachComponent(const std::function<void(Component*)>& fn, bool includeInactive) const {
  // Indexes, not iterators, because fn may add objects or components and make either vector
  // reallocate. The sizes are read again each round, so additions are visited too.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* g = objects_[i].get();
    if (!g || g->destroyPending_) continue;
    if (!includeInactive && !g->activeInHierarchy()) continue;
    for (size_t k = 0; k < g->components_.size(); ++k) {
      Component* c = g->components_[k].get();
      if (!c->destroyPending_) fn(c);
    }
  }
}

// ---------------------------------------------------------------- hooks
void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
  assert(batchDepth_ > 0);
  // Batches nest, and only the outermost end wakes what was queued.
  if (--batchDepth_ > 0) return;
  while (!pendingAwake_.empty()) {
    auto list = std::move(pendingAwake_);
    pendingAwake_.clear();
    std::vector<Component*> live;
    for (auto& r : list)
      if (Component* c = r.get()) live.push_back(c);
    std::stable_sort(live.begin(), live.end(), ByOrder);
    for (Component* c : live) {
      if (!c->IsAlive() || !c->gameObject()->activeInHierarchy()) continue;
      // A component can be queued twice, by being added and then reactivated in one batch. This
      // check and the one on enabledCalled_ in EnableNow keep each hook to one call.
      if (!c->awoken_) AwakeNow(c);
      if (c->IsAlive() && c->enabled_ && c->gameObject()->activeInHierarchy()) EnableNow(c);
    }
  }
}

void Scene::OnComponentAdded(Component* c) {
  c->creationIndex_ = NextCreationIndex();
  c->typeInfo_ = TypeRegistry::InfoOf(c);
  // Set before any hook runs, because ByOrder sorts on it; types without registry information get
  // 0.
  c->executionOrder_ = c->typeInfo_ ? c->typeInfo_->executionOrder : 0;
  // A component on an inactive object is woken later, through OnActivationChanged.
  if (!c->gameObject()->activeInHierarchy()) return;
  if (batchDepth_ > 0) {
    pendingAwake_.emplace_back(c);
    return;
  }
  AwakeNow(c);
  if (c->IsAlive() && c->enabled_ && c->gameObject()->activeInHierarchy()) EnableNow(c);
}

// Activation wakes a component only the first time and afterwards just enables it. Deactivation
// calls OnDisable only where OnEnable was called.
void Scene::OnActivationChanged(Component* c, bool nowActive) {
  if (nowActive) {
    if (!c->awoken_) {
      if (batchDepth_ > 0) {
        pendingAwake_.emplace_back(c);
        return;
      }
      AwakeNow(c);
      if (!c->IsAlive()) return;
    }
    if (c->enabled_ && c->gameObject()->activeInHierarchy()) EnableNow(c);
  } else if (c->enabledCalled_) {
    DisableNow(c);
  }
}

void Scene::AwakeNow(Component* c) {
  // Set before the call, so an Awake that throws or re-enters the scene is not run again.
  c->awoken_ = true;
  Guard(c, "Awake", [c] { c->Awake(); });
}

void Scene::EnableNow(Component* c) {
  if (c->enabledCalled_) return;
  c->enabledCalled_ = true;
  enabledSinceSort_.push_back(c);
  behavioursDirty_ = true;
  // A component disabled before its Start loses its turn and is queued again here when re-enabled.
  // That can leave duplicates, which RunStartAndUpdate weeds out through started_.
  if (!c->started_) pendingStart_.emplace_back(c);
  Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Scene::DisableNow(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  auto it = std::find(behaviours_.begin(), behaviours_.end(), c);
  // Nulled rather than erased, so that a frame loop stepping through behaviours_ by index keeps
  // its place. SortBehavioursIfNeeded removes the gaps.
  if (it != behaviours_.end()) *it = nullptr;
  auto fresh = std::find(enabledSinceSort_.begin(), enabledSinceSort_.end(), c);
  if (fresh != enabledSinceSort_.end()) *fresh = nullptr;
  behavioursDirty_ = true;
  Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Scene::SortBehavioursIfNeeded() {
  if (!behavioursDirty_) return;
  // The list stays sorted between frames, and a frame enables only a few components (an attack zone,
  // a spawned enemy): sort those and merge them in rather than sorting thousands again.
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  // Nulls must go before sorting, because ByOrder dereferences its arguments.
  enabledSinceSort_.erase(std::remove(enabledSinceSort_.begin(), enabledSinceSort_.end(), nullptr),
                          enabledSinceSort_.end());
  std::sort(enabledSinceSort_.begin(), enabledSinceSort_.end(), ByOrder);
  // The boundary between the two sorted runs. Orders 0, 5, 9 with a fresh 7 become 0, 5, 9, 7 with
  // middle = 3, and the merge yields 0, 5, 7, 9.
  const auto middle = static_cast<std::ptrdiff_t>(behaviours_.size());
  behaviours_.insert(behaviours_.end(), enabledSinceSort_.begin(), enabledSinceSort_.end());
  enabledSinceSort_.clear();
  std::inplace_merge(behaviours_.begin(), behaviours_.begin() + middle, behaviours_.end(), ByOrder);
  behavioursDirty_ = false;
}

// ---------------------------------------------------------------- frame steps
void Scene::RunFixedUpdate() {
  SortBehavioursIfNeeded();
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    // A new component gets no FixedUpdate until RunStartAndUpdate has called its Start; a null
    // entry is one disabled during the pass.
    if (c && c->started_ && c->enabledCalled_) Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
  }
}

void Scene::RunStartAndUpdate() {
  // Components enabled during a Start also start in this pass.
  while (!pendingStart_.empty()) {
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Component*> live;
    for (auto& r : list)
      if (Component* c = r.get()) live.push_back(c);
    std::stable_sort(live.begin(), live.end(), ByOrder);
    for (Component* c : live) {
      if (c->started_ || !c->IsAlive() || !c->enabledCalled_) continue;
      // Set before the call, so neither a duplicate entry nor a Start that throws leads to a
      // second Start.
      c->started_ = true;
      Guard(c, "Start", [c] { c->Start(); });
    }
  }
  // Sorted after the Start calls, so a component enabled during them gets its first Update in this
  // same pass.
  SortBehavioursIfNeeded();
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->started_ && c->enabledCalled_) Guard(c, "Update", [c] { c->Update(); });
  }
}

void Scene::RunLateUpdate() {
  SortBehavioursIfNeeded();
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    // A component first enabled during Update has not had its Start yet, so its LateUpdate waits
    // until a later RunStartAndUpdate has started it.
    if (c && c->started_ && c->enabledCalled_) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

void Scene::Broadcast(const std::function<void(Component*)>& fn) {
  SortBehavioursIfNeeded();
  // Handles, because fn may destroy components still to be visited. Unlike the frame steps, this
  // does not wait for Start.
  std::vector<Ref<Component>> targets(behaviours_.begin(), behaviours_.end());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->enabledCalled_) Guard(c, "broadcast", [&] { fn(c); });
}

// ---------------------------------------------------------------- destruction
void Scene::MarkPending(GameObject* g) {
  // The whole subtree is marked at once, so queries such as AllObjects skip it although its hooks
  // run later.
  g->destroyPending_ = true;
  for (auto& c : g->components_) c->destroyPending_ = true;
  for (Transform* ch : g->transform()->children()) MarkPending(ch->gameObject());
}

void Scene::Destroy(Object* o, float delaySeconds) {
  if (!o || !o->IsAlive()) return;
  if (delaySeconds > 0) {
    // Not marked pending yet, so the object still shows up in queries until it is due: asked at
    // time 10 with a delay of 2, it goes in the first flush at 12 or later.
    delayedDestroy_.push_back({Ref<Object>(o), Time::time + delaySeconds});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->destroyPending_) return;
    MarkPending(g);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("a Transform cannot be destroyed; destroy its GameObject instead");
      return;
    }
    c->destroyPending_ = true;
  }
  destroyQueue_.emplace_back(o);
}

// Runs the hooks and frees the object before returning; plain pointers to it dangle afterwards,
// while Ref handles read null.
void Scene::DestroyImmediate(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyObjectNow(g);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("a Transform cannot be destroyed; destroy its GameObject instead");
      return;
    }
    DestroyComponentNow(c);
  }
}

void Scene::DestroyComponentNow(Component* c) {
  // Comes first because DisableNow also takes the raw pointer out of behaviours_ and
  // enabledSinceSort_ before the component is freed.
  if (c->enabledCalled_) DisableNow(c);
  if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  c->KillLife();
  GameObject* g = c->gameObject();
  auto& comps = g->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

void Scene::DestroySubtree(GameObject* g) {
  // OnDisable across the whole subtree first, then OnDestroy; parents before their children.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    order.push_back(x);
    auto& kids = x->transform()->children();
    // Pushed in reverse so that the first child is popped first: a root with children A and B
    // gives the root, A with its descendants, then B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  std::vector<Ref<Component>> comps;
  for (GameObject* x : order)
    for (auto& c : x->components_) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->enabledCalled_) DisableNow(c);
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->awoken_) {
      c->awoken_ = false;  // OnDestroy once
      Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
}

void Scene::DestroyObjectNow(GameObject* g) {
  DestroySubtree(g);
  if (!g->IsAlive()) return;
  // Only the top of the subtree is unlinked from its parent; the descendants are freed along with
  // it.
  if (Transform* p = g->transform()->parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), g->transform()), sib.end());
    g->transform()->parent_ = nullptr;
  }
  // Collect the subtree, then free it.
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    all.push_back(x);
    for (Transform* ch : x->transform()->children()) stack.push_back(ch->gameObject());
  }
  for (GameObject* x : all) {
    for (auto& c : x->components_) {
      if (c->enabledCalled_) DisableNow(c.get());
      c->KillLife();
    }
    // Liveness is cleared across the whole subtree before the loop below frees any of it, so
    // handles between its objects already read null.
    x->KillLife();
  }
  for (GameObject* x : all) {
    size_t slot = x->sceneSlot_;
    assert(slot < objects_.size() && objects_[slot].get() == x);
    objects_[slot].reset();
    --liveCount_;
  }
}

void Scene::FlushDestroyed() {
  if (!delayedDestroy_.empty()) {
    std::vector<Timed> keep;
    for (auto& d : delayedDestroy_) {
      if (!d.target) continue;
      // With no delay this only marks and queues, so it does not append to the list being walked;
      // the loop below then destroys the object in the same flush.
      if (Time::time >= d.dueTime) Destroy(d.target.get(), 0.0f);
      else keep.push_back(d);
    }
    delayedDestroy_ = std::move(keep);
  }
  while (!destroyQueue_.empty()) {
    // A hook may destroy more objects; they land in the emptied queue and are handled by the next
    // round of this flush.
    auto q = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : q)
      if (Object* o = r.get()) DestroyImmediate(o);
  }
  CompactObjects();
}

void Scene::CompactObjects() {
  if (liveCount_ == objects_.size()) return;
  size_t w = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    // Slides live objects down in their existing order: [A, null, C] moves C to slot 1 and then
    // shrinks to two entries.
    if (w != i) objects_[w] = std::move(objects_[i]);
    objects_[w]->sceneSlot_ = w;
    ++w;
  }
  objects_.resize(w);
}

void Scene::Clear() {
  // A hook run during the teardown may call Clear again; the flag makes that inner call return at
  // once.
  if (clearing_) return;
  clearing_ = true;
  for (GameObject* r : GetRootGameObjects())
    if (r->IsAlive()) DestroyObjectNow(r);
  // objects whose root was already pending
  for (auto& g : objects_)
    if (g && !g->transform()->parent()) DestroyObjectNow(g.get());
  objects_.clear();
  liveCount_ = 0;
  // This list and enabledSinceSort_ hold raw pointers, so they must be emptied along with the
  // objects.
  behaviours_.clear();
  enabledSinceSort_.clear();
  pendingAwake_.clear();
  pendingStart_.clear();
  delayedDestroy_.clear();
  destroyQueue_.clear();
  clearing_ = false;
}

void Destroy(Object* o, float delay) {
  // Without an active scene the request is dropped.
  if (Scene* s = Scene::ActivePtr()) s->Destroy(o, delay);
}
void DestroyImmediate(Object* o) {
  if (Scene* s = Scene::ActivePtr()) s->DestroyImmediate(o);
}

}  // namespace engine
