/*
 * Forwards start-up registration to the scheduler, whose install step is repeatable.
 */
#include "engine/async/AsyncTypes.h"

#include "engine/async/AsyncScheduler.h"

namespace engine {

void RegisterAsyncTypes() { AsyncScheduler::Install(); }

}  // namespace engine
