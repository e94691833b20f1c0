#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimBinding.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterAnimTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<Animator>("Animator");
  TypeRegistry::Register<PlayableDirector>("PlayableDirector");

  // Sprite tint channels bind directly (the common flash and fade tracks); "sprite" swaps, and any
  // other SpriteRenderer or SpriteResolver field, go through their designer fields.
  AnimBinding::RegisterFloat<SpriteRenderer>(
      "SpriteRenderer", "color.r", [](SpriteRenderer& s) { return s.color.r; }, [](SpriteRenderer& s, float v) { s.color.r = v; });
  AnimBinding::RegisterFloat<SpriteRenderer>(
      "SpriteRenderer", "color.g", [](SpriteRenderer& s) { return s.color.g; }, [](SpriteRenderer& s, float v) { s.color.g = v; });
  AnimBinding::RegisterFloat<SpriteRenderer>(
      "SpriteRenderer", "color.b", [](SpriteRenderer& s) { return s.color.b; }, [](SpriteRenderer& s, float v) { s.color.b = v; });
  AnimBinding::RegisterFloat<SpriteRenderer>(
      "SpriteRenderer", "color.a", [](SpriteRenderer& s) { return s.color.a; }, [](SpriteRenderer& s, float v) { s.color.a = v; });
  // After tweens (0) and effects, so the animated pose is what this frame shows.
  Engine::AddStageCallback(Stage::Animate, [] { Animator::UpdateAll(); }, 100);
  // Timelines after animators: a timeline's animation track overrides a state machine's pose.
  Engine::AddStageCallback(Stage::Animate, [] { PlayableDirector::UpdateAll(); }, 110);
}

}  // namespace engine
