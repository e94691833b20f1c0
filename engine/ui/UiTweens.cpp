/*
 * Builds tweens for single UI values by handing Tween::To a getter, a setter, an end value and a
 * duration. The lambdas hold the component as a raw pointer, so it must outlive their calls.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Tween* DOColor(Graphic* g, Color to, float seconds) {
  return Tween::To(g, [g] { return g->color(); }, [g](Color c) { g->set_color(c); }, to, seconds);
}

Tween* DOFade(Graphic* g, float alpha, float seconds) {
  return Tween::To(g, [g] { return g->color().a; },
                   [g](float a) {
                     // Rereads the colour on every write, so red, green and blue changed meanwhile
                     // survive the fade.
                     Color c = g->color();
                     c.a = a;
                     g->set_color(c);
                   },
                   alpha, seconds);
}

Tween* DOFillAmount(Image* i, float amount, float seconds) {
  return Tween::To(i, [i] { return i->fillAmount(); }, [i](float f) { i->set_fillAmount(f); }, amount, seconds);
}

Tween* DOAnchorPos(RectTransform* r, Vector2 to, float seconds) {
  return Tween::To(r, [r] { return r->anchoredPosition(); }, [r](Vector2 p) { r->set_anchoredPosition(p); }, to, seconds);
}

}  // namespace engine::ui
