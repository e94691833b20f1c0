/*
 * Keeps tweens in fixed blocks and moves their pointers between a free list and an active list.
 * Create takes one from the free list, the Animate callback advances the active ones, and Compact
 * hands ended ones back. The busy counter postpones that last step: while an update or callback
 * runs, ended tweens stay in place with killed_ set, so pointers and indices in use remain valid.
 * Code that lowers the counter then gives Compact a chance to collect what was postponed.
 */
#include "engine/tween/TweenManager.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

constexpr size_t kBlockSize = 256;

struct ManagerState {
  std::vector<std::unique_ptr<Tween[]>> blocks;  // storage; never shrinks, so Tween* stay valid
  std::vector<Tween*> free;
  std::vector<Tween*> active;  // creation order
  int busy = 0;                // updates and callbacks running
  bool dirty = false;          // ended tweens wait in `active`
  bool installed = false;
};

ManagerState& M() {
  // Allocated and never deleted, so the state outlives static destructors that may still touch
  // tweens at exit.
  static auto* m = new ManagerState();
  return *m;
}

void LogFailure(const char* what) { Debug::LogError(fmt::format("exception in a tween: {}; the tween ends", what)); }

}  // namespace

void TweenManager::Install() {
  auto& m = M();
  // A second callback would advance every tween twice per frame.
  if (m.installed) return;
  m.installed = true;
  Engine::AddStageCallback(Stage::Animate, [] { TweenManager::Update(Time::deltaTime, Time::unscaledDeltaTime); }, 0);
}

Tween* TweenManager::Create(Object* target, float duration) {
  Install();
  auto& m = M();
  if (m.free.empty()) {
    // Handed out from the back, so a fresh block fills front to back.
    m.blocks.emplace_back(new Tween[kBlockSize]);
    Tween* block = m.blocks.back().get();
    for (size_t i = kBlockSize; i-- > 0;) {
      // A new Tween starts with killed_ false, yet one in the pool must read as ended.
      block[i].killed_ = true;
      m.free.push_back(&block[i]);
    }
  }
  Tween* t = m.free.back();
  m.free.pop_back();
  t->killed_ = false;
  t->playing_ = true;
  // Negative and NaN durations both fail this test and become 0, which ends the tween on its first
  // advance past any delay.
  t->duration_ = duration > 0 ? duration : 0.0f;
  t->target_ = Ref<Object>(target);
  t->createdFrame_ = Time::frameCount;
  t->ease_ = Ease::OutQuad;
  t->easeFn_ = Easing::FunctionOf(Ease::OutQuad);
  m.active.push_back(t);
  return t;
}

Tween* TweenManager::DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime) {
  // The wait is the tween's duration and the callback its OnComplete. With no value there is
  // nothing to write, and even 0 seconds waits for an update instead of calling back here.
  Tween* t = Create(nullptr, seconds);
  t->SetEase(Ease::Linear);
  t->unscaled_ = unscaledTime;
  t->onComplete_ = std::move(callback);
  return t;
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  auto& m = M();
  // Collected first because completion callbacks may append to `active` while this runs; tweens
  // they start are not killed here.
  std::vector<Tween*> matching;
  for (Tween* t : m.active)
    if (!t->killed_ && t->target_.get() == target) matching.push_back(t);
  // Keeps the collected pointers from being recycled and reused before the loop reaches them.
  ++m.busy;
  int n = 0;
  for (Tween* t : matching)
    if (!t->killed_) {
      t->Kill(complete);
      ++n;
    }
  --m.busy;
  Compact();
  return n;
}

int TweenManager::KillAll(bool complete) {
  auto& m = M();
  // The copy fixes which tweens are ended, so those started by completion callbacks are left
  // alone.
  std::vector<Tween*> snapshot = m.active;
  ++m.busy;
  int n = 0;
  for (Tween* t : snapshot)
    if (!t->killed_) {
      t->Kill(complete);
      ++n;
    }
  --m.busy;
  Compact();
  return n;
}

bool TweenManager::IsTweening(const Object* target) {
  if (!target) return false;
  for (Tween* t : M().active)
    if (!t->killed_ && t->target_.get() == target) return true;
  return false;
}

int TweenManager::activeCount() {
  int n = 0;
  for (Tween* t : M().active)
    if (!t->killed_) ++n;
  return n;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  auto& m = M();
  ++m.busy;
  const bool inFrame = Engine::inFrame();
  const int frame = Time::frameCount;
  // Tweens started by callbacks below are appended past `n` and first move next frame.
  const size_t n = m.active.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index because a callback that starts a tween can reallocate `active`, which would
    // break an iterator.
    Tween* t = m.active[i];
    if (t->killed_) continue;
    // When Update is called outside a frame this check is off, and a new tween moves on the first
    // call.
    if (inFrame && t->createdFrame_ == frame) continue;  // made this frame: counts from the next
    try {
      t->Advance(t->unscaled_ ? unscaledDelta : scaledDelta);
    } catch (const std::exception& e) {
      LogFailure(e.what());
      // A throwing getter, setter or curve ends only its own tween, without OnComplete; the loop
      // goes on with the rest.
      t->Finish(false);
    } catch (...) {
      LogFailure("unknown exception");
      t->Finish(false);
    }
  }
  --m.busy;
  Compact();
}

void TweenManager::ResetForTests() {
  auto& m = M();
  for (Tween* t : m.active) t->killed_ = true;
  m.dirty = true;
  const int busy = m.busy;
  // Compact does nothing while busy, so the count is set aside for this one call and then
  // restored.
  m.busy = 0;
  Compact();
  m.busy = busy;
}

void TweenManager::NoteEnded() {
  M().dirty = true;
  Compact();
}

void TweenManager::Compact() {
  auto& m = M();
  if (m.busy > 0 || !m.dirty) return;
  m.dirty = false;
  std::vector<Tween*> ended;
  size_t w = 0;
  // Filters in place and keeps creation order: A, B, C with B ended becomes A, C.
  for (size_t r = 0; r < m.active.size(); ++r) {
    Tween* t = m.active[r];
    if (t->killed_) ended.push_back(t);
    else m.active[w++] = t;
  }
  // `active` has to be consistent before recycling, since the destructors run there may append to
  // it.
  m.active.resize(w);
  // Dropping the callbacks runs their captures' destructors, which may start tweens.
  ++m.busy;
  for (Tween* t : ended) {
    t->Recycle();
    m.free.push_back(t);
  }
  --m.busy;
  // Tweens ended by those destructors only set `dirty`, so another pass collects them.
  if (m.dirty) Compact();
}

void TweenManager::EnterCallback() { ++M().busy; }
void TweenManager::LeaveCallback() {
  auto& m = M();
  --m.busy;
  Compact();
}

}  // namespace engine
