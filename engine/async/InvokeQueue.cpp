/*
 * Keeps delayed component calls in one flat list and runs those whose scaled time has come. Add
 * resolves the method name to a registered function and appends an entry; RunDue walks the list
 * and calls what is due. Cancelled, finished or orphaned entries are only flagged as dropped, and
 * Compact erases them once no walk is in progress. A callee may therefore add or cancel calls
 * while RunDue is iterating.
 */
#include "engine/async/InvokeQueue.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "engine/async/AsyncScheduler.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Absorbs rounding in the clock: with due at 0.3 and the time at 0.299995, the sum 0.300005 passes
// and the call runs this frame.
constexpr double kTimeSlack = 1e-5;

struct PendingCall {
  Ref<Component> target;
  const Component* key;  // identity for Cancel / IsInvoking; never dereferenced
  std::string method;
  const std::function<void(Component*)>* fn;  // lives in the type registry
  double due;
  float repeatRate;  // <= 0: once
  bool dropped = false;
};

struct QueueState {
  std::vector<PendingCall> calls;
  // Depth of RunDue calls in progress; above zero, Compact must not erase, because RunDue indexes
  // into `calls`.
  int running = 0;
  bool dirty = false;
};

QueueState& Q() {
  static auto* q = new QueueState();
  return *q;
}

void Compact() {
  auto& q = Q();
  if (q.running > 0 || !q.dirty) return;
  q.calls.erase(std::remove_if(q.calls.begin(), q.calls.end(), [](const PendingCall& c) { return c.dropped; }),
                q.calls.end());
  q.dirty = false;
}

std::string TypeNameOf(const Component* c) {
  if (const TypeInfo* info = TypeRegistry::InfoOf(c)) return info->name;
  int status = 0;
  const char* mangled = typeid(*c).name();
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && plain ? plain : mangled;
  // The demangler allocates with malloc; when it fails `plain` is null and free does nothing.
  std::free(plain);
  return out + " (unregistered type)";
}

}  // namespace

void InvokeQueue::Add(Component* c, const std::string& method, float delay, float repeatRate) {
  if (!c) return;
  const TypeInfo* info = TypeRegistry::InfoOf(c);
  const std::function<void(Component*)>* fn = info ? info->FindMethod(method) : nullptr;
  if (!fn) {
    Debug::LogError(fmt::format("Invoke: {} has no method \"{}\" (register it with TypeBuilder::Method)",
                                TypeNameOf(c), method));
    return;
  }
  AsyncScheduler::Install();
  // A negative delay counts as 0, so the call is due at the next RunDue.
  double due = static_cast<double>(Time::time) + std::max(0.0f, delay);
  Q().calls.push_back(PendingCall{Ref<Component>(c), c, method, fn, due, repeatRate});
}

void InvokeQueue::Cancel(const Component* c) {
  auto& q = Q();
  for (auto& call : q.calls)
    if (call.key == c && !call.dropped) {
      call.dropped = true;
      q.dirty = true;
    }
  Compact();
}

void InvokeQueue::Cancel(const Component* c, const std::string& method) {
  auto& q = Q();
  for (auto& call : q.calls)
    if (call.key == c && !call.dropped && call.method == method) {
      call.dropped = true;
      q.dirty = true;
    }
  Compact();
}

bool InvokeQueue::IsInvoking(const Component* c, const std::string& method) {
  // Checks `target` too, since a destroyed component's entry stays listed until RunDue drops it,
  // and a new component could reuse its address.
  for (auto& call : Q().calls)
    if (call.key == c && !call.dropped && call.method == method && call.target.get()) return true;
  return false;
}

size_t InvokeQueue::count() {
  size_t n = 0;
  for (auto& call : Q().calls)
    if (!call.dropped && call.target.get()) ++n;
  return n;
}

void InvokeQueue::RunDue() {
  auto& q = Q();
  ++q.running;
  const double now = static_cast<double>(Time::time);
  // Calls scheduled by the calls made here are appended past `n` and wait for the next frame.
  const size_t n = q.calls.size();
  for (size_t i = 0; i < n; ++i) {
    PendingCall& call = q.calls[i];
    if (call.dropped) continue;
    Component* c = call.target.get();
    if (!c) {  // destroyed: the call goes with it
      call.dropped = true;
      q.dirty = true;
      continue;
    }
    if (now + kTimeSlack < call.due) continue;
    const std::function<void(Component*)>* fn = call.fn;
    std::string method = call.method;
    if (call.repeatRate > 0) {
      // Steps from the old due time, not from now, so late frames don't shift the schedule: due
      // 1.0 at rate 0.1 on a frame at 1.35 runs once, moves to 1.1, then catches up one call per
      // frame.
      call.due += call.repeatRate;
    } else {
      call.dropped = true;  // IsInvoking is false inside the call, as for a one-shot timer
      q.dirty = true;
    }
    // `call` may move: the callee can schedule more calls.
    Component::SafeCall(c, method.c_str(), [fn, c] { (*fn)(c); });
  }
  --q.running;
  Compact();
}

void InvokeQueue::Reset() {
  auto& q = Q();
  q.calls.clear();
  q.dirty = false;
}

}  // namespace engine
