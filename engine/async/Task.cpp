/*
 * Settles a task's outcome and reports failures nobody handled. Fail sorts the exception escaping
 * the coroutine into Canceled or Faulted, the promise's destructor passes that to Finish, and
 * Finish queues the awaiters. A fault is logged at once when no handle is left, otherwise when the
 * last handle goes without having observed it.
 */
#include "engine/async/Task.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::detail {

namespace {
std::string Describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

void TaskStateBase::Finish(TaskStatus s, std::exception_ptr e) noexcept {
  // The first outcome wins; later calls change nothing and queue nobody twice.
  if (status != TaskStatus::Running) return;
  status = s;
  error = std::move(e);
  auto waiting = std::move(continuations);
  continuations.clear();
  for (auto& fn : waiting) {
    try {
      fn();
    } catch (...) {  // queueing only; nothing user-written runs here
    }
  }
  // Nobody holds a handle that could still observe the failure: report it now.
  if (handles == 0) ReportIfUnobserved();
}

void TaskStateBase::ReportIfUnobserved() noexcept {
  if (status != TaskStatus::Faulted || observed || reported || !error) return;
  reported = true;
  try {
    Debug::LogError(fmt::format("exception in task{}: {}", origin, Describe(error)));
  } catch (...) {
  }
}

void PromiseBase::Fail(std::exception_ptr e) noexcept {
  try {
    std::rethrow_exception(e);
  } catch (const OperationCanceledException&) {
    // No exception is kept: awaiters get a fresh OperationCanceledException from the status alone.
    outcome = TaskStatus::Canceled;
    return;
  } catch (...) {
  }
  outcome = TaskStatus::Faulted;
  error = std::move(e);
}

std::string PromiseBase::Origin() const {
  Object* o = owner.get();
  // WasSet tells a task that was never bound from one whose owner has died.
  if (!o) return owner.WasSet() ? " of a destroyed object" : "";
  if (auto* c = dynamic_cast<Component*>(o)) {
    const std::string& type = c->TypeName();
    return fmt::format(" of {} ({})", type.empty() ? "component" : type, c->gameObject() ? c->gameObject()->name : "");
  }
  return fmt::format(" of {}", o->name);
}

}  // namespace engine::detail
