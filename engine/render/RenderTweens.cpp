/*
 * Each function gives Tween::To the component as target, a getter, a setter and the end value. The
 * lambdas capture the component's raw pointer, so the tween must not outlive it.
 */
#include "engine/render/RenderTweens.h"

#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

Tween* DOColor(SpriteRenderer* s, Color to, float seconds) {
  return Tween::To(s, [s] { return s->color; }, [s](Color c) { s->color = c; }, to, seconds);
}

// Only the alpha channel is written, so red, green and blue may change meanwhile; a DOColor on the
// same sprite writes alpha too.
Tween* DOFade(SpriteRenderer* s, float alpha, float seconds) {
  return Tween::To(s, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, alpha, seconds);
}

Tween* DOOrthoSize(Camera* c, float size, float seconds) {
  return Tween::To(c, [c] { return c->orthographicSize; }, [c](float v) { c->orthographicSize = v; }, size, seconds);
}

Tween* DOOrthoSize(FollowCamera* c, float size, float seconds) {
  return Tween::To(c, [c] { return c->orthographicSize(); }, [c](float v) { c->set_orthographicSize(v); }, size, seconds);
}

Tween* DOFollowOffset(FollowCamera* c, Vector3 offset, float seconds) {
  return Tween::To(c, [c] { return c->GetFollowOffset(); }, [c](Vector3 v) { c->SetFollowOffset(v); }, offset, seconds);
}

}  // namespace engine
