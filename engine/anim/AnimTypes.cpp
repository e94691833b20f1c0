#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<Animator>("Animator");
  TypeRegistry::Register<PlayableDirector>("PlayableDirector");
  // After tweens (0) and effects, so the animated pose is what this frame shows.
  Engine::AddStageCallback(Stage::Animate, [] { Animator::UpdateAll(); }, 100);
  // Timelines after animators: a timeline's animation track overrides a state machine's pose.
  Engine::AddStageCallback(Stage::Animate, [] { PlayableDirector::UpdateAll(); }, 110);
}

}  // namespace engine
