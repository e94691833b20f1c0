#pragma once
// Plays a level's title sequence (a timeline on this object) on the first entry into the level: the
// swordsman's controller is off and the level interface hidden until the timeline's signal calls
// PlayerReset. Whether it was seen is an integer flag in the preference store keyed by the scene's
// name; the start screen clears the store, so it plays again after each visit there.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class PlayableDirector;
}

class LevelTittle : public engine::Component {
 public:
  /// The controls back: the swordsman's CharacterController on, the interface shown, the guide page
  /// shown when set. Bound to the timeline's end signal in the scene.
  void PlayerReset();
  /// Skips: stops the timeline and plays it again from `timer` seconds. Bound to a skip control.
  void JumpPlay(float timer);

  /// Takes the director (required); on a first entry marks the scene seen, plays, holds the controls.
  void Start() override;

  static void Reflect(engine::TypeBuilder<LevelTittle>& t);

  // ---- designer fields and state, in declaration order ----
  /// Optional: the guide page shown after the title sequence.
  engine::Ref<engine::GameObject> guidePanel;
  /// The timeline player on this object, taken at start.
  engine::Ref<engine::PlayableDirector> director;
};
