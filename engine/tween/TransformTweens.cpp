/*
 * Each function ties one Transform property to Tween::To through a getter and a setter, so the
 * start value is read when the tween starts, not when the function is called. The lambdas hold a
 * raw pointer; passing the same transform as target is what stops them from running after its
 * destruction.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Transform.h"

namespace engine {

Tween* DOMove(Transform* t, Vector3 to, float seconds) {
  return Tween::To(t, [t] { return t->position(); }, [t](Vector3 v) { t->set_position(v); }, to, seconds);
}

Tween* DOLocalMove(Transform* t, Vector3 to, float seconds) {
  return Tween::To(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->set_localPosition(v); }, to, seconds);
}

Tween* DOScale(Transform* t, Vector3 to, float seconds) {
  return Tween::To(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->set_localScale(v); }, to, seconds);
}

Tween* DOScale(Transform* t, float s, float seconds) { return DOScale(t, Vector3(s, s, s), seconds); }

// The angles become one quaternion, so only the final orientation counts: a z of 360 makes no full
// turn.
Tween* DOLocalRotate(Transform* t, Vector3 euler, float seconds) {
  return Tween::To(t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->set_localRotation(q); },
                   Quaternion::Euler(euler), seconds);
}

Tween* DORotate(Transform* t, Vector3 euler, float seconds) {
  return Tween::To(t, [t] { return t->rotation(); }, [t](Quaternion q) { t->set_rotation(q); },
                   Quaternion::Euler(euler), seconds);
}

}  // namespace engine
