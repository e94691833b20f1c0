/*
 * Delivers a cancellation to callbacks through state shared by a source and its tokens, running
 * each at most once, at registration or in Cancel.
 */
#include "engine/async/CancellationToken.h"

#include "engine/core/Log.h"

namespace engine {

void CancellationToken::Register(std::function<void()> fn) const {
  if (!state_ || !fn) return;
  if (state_->canceled) {
    fn();
    return;
  }
  state_->callbacks.push_back(std::move(fn));
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

void CancellationTokenSource::Cancel() {
  if (state_->canceled) return;
  // Set before the callbacks run, so a Register made inside one runs its function at once and a
  // nested Cancel returns.
  state_->canceled = true;
  // Callbacks may cancel other sources or register more work; take them out first.
  auto callbacks = std::move(state_->callbacks);
  state_->callbacks.clear();
  for (auto& fn : callbacks) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("exception in a cancellation callback: ") + e.what());
    } catch (...) {
      Debug::LogError("exception in a cancellation callback");
    }
  }
}

}  // namespace engine
