// Component's run-after-N-seconds calls; the schedule itself is InvokeQueue.
#include "engine/async/InvokeQueue.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

void Component::Invoke(const std::string& method, float seconds) { InvokeQueue::Add(this, method, seconds, 0.0f); }

void Component::InvokeRepeating(const std::string& method, float seconds, float repeatRate) {
  // A rate of 0 would call every frame forever while claiming to repeat at a rate.
  if (!(repeatRate > 0.0f)) {
    Debug::LogError("InvokeRepeating: the repeat rate must be greater than 0 (method \"" + method + "\")");
    return;
  }
  InvokeQueue::Add(this, method, seconds, repeatRate);
}

void Component::CancelInvoke() { InvokeQueue::Cancel(this); }

void Component::CancelInvoke(const std::string& method) { InvokeQueue::Cancel(this, method); }

bool Component::IsInvoking(const std::string& method) const { return InvokeQueue::IsInvoking(this, method); }

}  // namespace engine
