#pragma once
// Registers the animation components (Animator, PlayableDirector), the sprite properties that clips can
// animate, and the per-frame steps (Stage::Animate: animators, then timelines). Idempotent.
namespace engine {
void RegisterAnimTypes();
}  // namespace engine
