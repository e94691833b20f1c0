#pragma once
// Start-up hook of the tween manager (no component types of its own).

namespace engine {

/// Installs the tween update in Stage::Animate; idempotent. The manager also installs itself when
/// the first tween starts; calling this at start-up fixes its place before animators and agents.
void RegisterTweenTypes();

}  // namespace engine
