/*
 * Forwards to the manager's guarded Install, so repeated calls change nothing.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/tween/TweenManager.h"

namespace engine {

void RegisterTweenTypes() { TweenManager::Install(); }

}  // namespace engine
