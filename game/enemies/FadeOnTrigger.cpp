/*
 * Does all its work once in Start, replacing only the alpha: a tint of (1, 0.5, 0.5) with
 * hidescale 0.3 becomes (1, 0.5, 0.5, 0.3).
 */
#include "enemies/FadeOnTrigger.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

void FadeOnTrigger::Start() {
  sprite = GetComponent<engine::SpriteRenderer>();
  if (!sprite) {
    engine::Debug::LogError("FadeOnTrigger: 物体上没有 SpriteRenderer");
    return;
  }
  // Saved before the overwrite, so initColor keeps the original alpha.
  initColor = sprite->color;
  sprite->color = engine::Color(initColor.r, initColor.g, initColor.b, hidescale);
}

void FadeOnTrigger::Reflect(engine::TypeBuilder<FadeOnTrigger>& t) {
  t.Field("hidescale", &FadeOnTrigger::hidescale)
      .Field("sprite", &FadeOnTrigger::sprite)
      .Field("initColor", &FadeOnTrigger::initColor);
}
