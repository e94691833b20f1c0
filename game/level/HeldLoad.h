#pragma once
// The held scene load that the level run and the closing scene share: the scene loads in the background
// with its activation held, the owner's "AllowedLoad" runs `loadTime` seconds of scaled time later and
// releases it, and one frame after the start the load is logged if it has already finished.
#include <memory>
#include <string>
#include <variant>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace held_load {

/// A scene by name or by build index.
using SceneKey = std::variant<std::string, int>;

/// Starts the load into `slot` and waits the one frame. Bound to `owner`: a destroyed owner ends it.
engine::Task Run(engine::Component& owner, std::shared_ptr<engine::AsyncOperation>& slot, SceneKey scene,
                 float loadTime);

}  // namespace held_load
