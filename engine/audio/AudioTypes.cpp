#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Register<AudioSource>("AudioSource");
  TypeRegistry::Register<AudioListener>("AudioListener");
  // Late in the stage so that volume tweens of this frame are heard this frame.
  Engine::AddStageCallback(Stage::Animate, [] { AudioSystem::Update(); }, 900);
}

}  // namespace engine
