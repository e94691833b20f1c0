#pragma once
// Registers the animation components (Animator, PlayableDirector), the sprite properties that clips can
// animate, and the per-frame steps (Stage::Animate: animators, then timelines). Idempotent. Register
// the render types first so clips naming SpriteRenderer find it.
namespace engine {
void RegisterAnimTypes();
}  // namespace engine
