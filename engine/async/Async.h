#pragma once
// Everything a coroutine needs: tasks, awaitables, cancellation, completion sources, WhenAny/WhenAll.
// See Task.h for the rules (start, thread, owner, cancellation, failure).
#include "engine/async/AsyncScheduler.h"
#include "engine/async/Awaitables.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAny.h"
