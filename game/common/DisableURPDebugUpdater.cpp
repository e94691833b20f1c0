/*
 * Switches off the renderer's runtime debug toggle on Awake and registers nothing for reflection.
 */
#include "common/DisableURPDebugUpdater.h"

#include "engine/render/RenderDebug.h"

namespace common {

void DisableURPDebugUpdater::Awake() { engine::RenderDebug::DisableRuntimeToggle(); }

void DisableURPDebugUpdater::Reflect(engine::TypeBuilder<DisableURPDebugUpdater>&) {}

}  // namespace common
