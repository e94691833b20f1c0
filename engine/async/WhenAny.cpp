/*
 * Wraps each join awaiter in a coroutine whose frame keeps the states alive.
 */
#include "engine/async/WhenAny.h"

namespace engine::detail {

TaskOf<int> WhenAnyOf(StateList states) { co_return co_await WhenAnyAwaiter(std::move(states)); }

Task WhenAllOf(StateList states) { co_await WhenAllAwaiter(std::move(states)); }

}  // namespace engine::detail
