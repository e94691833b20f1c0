/*
 * A single draw in Awake goes straight to the animator and no copy is kept here, so only the
 * animator holds the value.
 */
#include "util/AnimatorRandomParameter.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace util {

void AnimatorRandomParameter::Awake() {
  if (auto* animator = GetComponent<engine::Animator>())
    animator->SetFloat("random", engine::Random::Range(0.0f, 1.0f));
}

void AnimatorRandomParameter::Reflect(engine::TypeBuilder<AnimatorRandomParameter>&) {}

}  // namespace util
